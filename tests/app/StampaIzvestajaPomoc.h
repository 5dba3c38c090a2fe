#pragma once

// Reports of the data folder's definitions printed as the program prints
// them, to PDF through the report engine, and read back: the amounts of a
// printed line and the lines that start with a caption.

#include "../presentation/report/IzvestajTestPomoc.h"
#include "app/SpiskoviListici.h"
#include "foundation/Connection.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "foundation/Recordset.h"
#include "presentation/report/CrtacIzvestaja.h"
#include "presentation/report/Izvestaji.h"
#include "presentation/report/MotorIzvestaja.h"

#include <gtest/gtest.h>

namespace orsek::test {

/// The text of report `izvestaj` of the definitions in `gPutBaze`, printed to
/// a PDF in `folder` over the rows `rs` (nullptr: the report's own query,
/// narrowed by `uslov` with `vrednost` for its '?'), the queries run on `k`.
inline QString OdstampanIzvestaj(Connection& k, const QString& folder, const QString& izvestaj, Recordset* rs,
                                 const char* uslov, const QVariant& vrednost) {
  UslovIzvestaja u;
  if (uslov != nullptr) {
    u.uslov = QString::fromLatin1(uslov);
    u.vrednosti << vrednost;
  }
  UlazPunjenja ulaz;
  ulaz.definicioniFajl = joinPath(gPutBaze, kPodrazumevaniXml);
  ulaz.parametri = {{QStringLiteral("PrirezStopa"), StopaPrirezaZaListic(StopaPrireza(k))}};
  MotorIzvestaja motor;
  EXPECT_TRUE(motor.ucitaj(ulaz.definicioniFajl, izvestaj)) << motor.porukaUcitavanja().toStdString();
  motor.postaviPodatke(rs != nullptr && rs->isOpen() ? rs : nullptr, u);
  motor.postaviParametre(ulaz.parametri);
  EXPECT_EQ(motor.napravi(ulaz), IshodIzvestaja::Uspeh) << motor.greska().toStdString();
  const QString pdf = joinPath(folder, izvestaj + QStringLiteral(".pdf"));
  QString greska;
  EXPECT_TRUE(CrtacIzvestaja::snimiPdf(motor.dokument(), pdf, izvestaj, QString(), greska)) << greska.toStdString();
  return tekstPdfa(pdf);
}

/// A fixture whose data folder, while a test runs, is a folder of its own
/// holding the shipped report definitions; the report windows the test left
/// open are closed.
template <class Osnova>
class SaDefinicijamaIzvestaja : public Osnova {
 protected:
  void SetUp() override {
    Osnova::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_TRUE(m_folder.isValid());
    m_stariPutBaze = gPutBaze;
    gPutBaze = m_folder.path();
    ASSERT_TRUE(PostaviDefinicijeIzvestaja(gPutBaze));
  }
  void TearDown() override {
    ZatvoriProzoreIzvestaja();
    gPutBaze = m_stariPutBaze;
    Osnova::TearDown();
  }

  QTemporaryDir m_folder;
  QString m_stariPutBaze;
};

}  // namespace orsek::test

#include "app/LinijeObracunaDelovi.h"
#include "app/LinijeObracunaModel.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/PreracunLinije.h"
#include "calculation/IznosiIzSati.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/Podesavanja.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "calculation/UpozorenjaObracuna.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/UnosBroja.h"
#include "presentation/grid/UnosDaNe.h"

#include <algorithm>

namespace orsek {

using namespace linije;

namespace {

// Amounts paid out of the net: they reach the payment orders and the bank in
// whole cents, so they are kept in whole cents.
bool jePlacenIznos(const KolonaLinije& kolona) {
  return kolona.polje != nullptr && (qstrcmp(kolona.polje, "Obustave") == 0 || qstrcmp(kolona.polje, "Sindikat") == 0);
}

bool jeKolonaSati(const KolonaLinije& kolona) {
  return kolona.polje != nullptr && QLatin1String(kolona.polje).endsWith(QLatin1String("Sati"));
}

// The amount columns a line may hold below 0: those the line calculation
// works out itself, which a correction in a later run of the month takes
// below 0 (the total, the tax and its fixed part, the contributions), and the
// incentive, which a cut of pay for poor work makes negative. Every other
// amount is pay, an allowance or a deduction, of which less than nothing
// has no meaning.
bool mozeIspodNule(const KolonaLinije& kolona) {
  static const char* const polja[] = {"Naknade",        "Ukupno",           "StazIznos", "Ucinak",
                                      "Granica",        "PorezFiksno",      "Porez",     "PIOIznos",
                                      "ZdravstvoIznos", "NezaposleniIznos", "Doprinosi"};
  for (const char* polje : polja)
    if (qstrcmp(kolona.polje, polje) == 0) return true;
  return false;
}

// What a number typed into a column stands for: hours, a rate in percent of
// the line's contributions, tax, service or incentive, an amount that may go
// below 0 or one that may not.
VrstaBroja vrstaBroja(const KolonaLinije& kolona) {
  if (kolona.polje == nullptr) return VrstaBroja::Broj;
  if (jeKolonaSati(kolona)) return VrstaBroja::Sati;
  static const char* const stope[] = {"StazProcenat", "StopaPoreza", "PIO", "Zdravstvo", "Nezaposleni", "UcinakPr"};
  for (const char* stopa : stope)
    if (qstrcmp(kolona.polje, stopa) == 0) return VrstaBroja::Stopa;
  return mozeIspodNule(kolona) ? VrstaBroja::Broj : VrstaBroja::Iznos;
}

/// Why a deduction `iznos` typed into column `kolona` ("Obustave" or
/// "Sindikat") cannot stand: with the line's other deduction `drugi` it takes
/// more than the line's net `neto` pays out. Empty when it may (a deduction of
/// 0 or less always may).
QString odbitakIznadNeta(const QString& kolona, const Money& iznos, const Money& drugi, const Money& neto) {
  const Money odbijeno = std::max(drugi, Money());
  if (iznos <= Money() || iznos + odbijeno <= neto) return {};
  const auto f = [](const Money& m) { return FormatPrograma::iznosSaDecimalama(m); };
  return QStringLiteral(
             "%1 %2 su veće od onoga što linija isplaćuje: neto %3, već odbijeno %4, ostaje %5. "
             "Iznos nije upisan.")
      .arg(kolona, f(iznos), f(neto), f(odbijeno), f(std::max(neto - odbijeno, Money())));
}

}  // namespace

Qt::ItemFlags LinijeObracunaModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid() || m_samoCitanje) return f;
  const KolonaLinije& k = KoloneLinija()[static_cast<size_t>(index.column())];
  // The employee part is locked; so are the computed column and fields the run lines lack.
  if (k.deo == DeoGrida::Radnik || k.deo == DeoGrida::Oba || m_polja.kolone[static_cast<size_t>(index.column())] < 0)
    return f;
  return f | Qt::ItemIsEditable;
}

bool LinijeObracunaModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role == kUlogaOdbaciNesacuvano) {
    if (!index.isValid() || !m_nesacuvane.zaboravi(kljucLinije(index.row()), index.column())) return false;
    emit dataChanged(index, index);
    return true;
  }
  if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
  const int kolona = index.column();
  const KolonaLinije& k = KoloneLinija()[static_cast<size_t>(kolona)];
  const QString tekstUnosa = value.toString().trimmed();
  const int najvise = najviseZnakova(kolona);
  if (najvise > 0 && tekstUnosa.size() > najvise) return false;

  auto greska = [this](const QString& poruka) {
    m_okruzenje.pitanja.pitaj(poruka, vbOKOnly, QString(), QString());
    return false;
  };
  QVariant nova;
  // What the user reads once the value is stored (an emptied hours cell became 0).
  QString posleUpisa;
  if (daNe(kolona)) {
    const std::optional<bool> da = ProcitajDaNe(tekstUnosa);
    if (!da) return greska(PorukaDaNe(tekstUnosa));
    nova = VrednostDaNe(*da, tipPolja(kolona));
  } else if (numericka(kolona)) {
    const UnetBroj unos = ProcitajUnetBroj(tekstUnosa, VrstaBrojaKolone(tipPolja(kolona), vrstaBroja(k)),
                                           QString::fromUtf8(k.naslov).trimmed(), broj(index.row(), kolona));
    switch (unos.ishod) {
      case UnetBroj::Ishod::Isto:
        return false;
      case UnetBroj::Ishod::NijeBroj:
      case UnetBroj::Ishod::Prazan:
      case UnetBroj::Ishod::VanOpsega:
        m_okruzenje.pitanja.pitaj(unos.poruka, vbOKOnly + vbExclamation, QString(), QString());
        return false;
      case UnetBroj::Ishod::Nula:
        posleUpisa = unos.poruka;
        [[fallthrough]];
      case UnetBroj::Ishod::Upisan:
        nova = QVariant::fromValue(jePlacenIznos(k) ? unos.vrednost->rounded(2) : *unos.vrednost);
        break;
    }
  } else {
    nova = tekstUnosa;
  }

  const QString linija = kljucLinije(index.row());
  // The typed value stays in its cell, marked as not saved, and the user
  // reads why.
  auto nesacuvano = [&](const QString& razlog) {
    m_nesacuvane.zapamti(linija, kolona, tekstUnosa);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    m_okruzenje.pitanja.pitaj(PorukaNesacuvaneVrednosti(tekstUnosa, razlog), vbOKOnly + vbExclamation, QString(),
                              QString());
    return false;
  };
  Recordset jedna;
  Recordset* const rs = celaLinija(index.row(), jedna);
  if (rs == nullptr) {
    if (m_konekcija == nullptr || m_rs.isOpen()) return false;
    if (!PorukaSpoljnogNeuspeha(*m_konekcija).isEmpty()) return nesacuvano(PorukaGreskeKomande(*m_konekcija));
    // Deleted on another workstation: the lines are read again and show it.
    emit obracunPromenjenDrugde();
    return false;
  }
  Connection& konekcija = *rs->connection();
  if (jePlacenIznos(k) && nova.isValid()) {
    // What the line pays out is its net less both deductions.
    const bool obustave = qstrcmp(k.polje, "Obustave") == 0;
    const QString razlog = odbitakIznadNeta(QLatin1String(k.polje), nova.value<Money>(),
                                            rs->money(obustave ? u"Sindikat" : u"Obustave"), rs->money(u"Neto"));
    if (!razlog.isEmpty()) {
      m_okruzenje.pitanja.pitaj(razlog, vbOKOnly + vbExclamation, QString(), QString());
      return false;
    }
  }
  if (jeKolonaSati(k)) {
    // Leave and absence that outgrow the fund would leave regular work below 0 hours.
    rs->setValue(QString::fromLatin1(k.polje), nova);
    const QString preko = SatiPrekoFonda(*rs);
    rs->cancelUpdate();
    if (!preko.isEmpty()) {
      m_okruzenje.pitanja.pitaj(preko, vbOKOnly + vbExclamation, QString(), QString());
      return false;
    }
  }
  // The rates of the run's year; a load that did not complete is tried
  // again (they may have been mended meanwhile) before the line is changed,
  // and its question, if any, comes before the run is locked.
  const std::shared_ptr<const Stope> stope = m_okruzenje.stopeZa(konekcija, m_okruzenje.tekuci);
  if (stope->nepotpune) return false;
  // The line and its recalculation go in together, over the run as the
  // database holds it: closed elsewhere meanwhile, it takes no edit.
  IzmenaObracuna izmena(konekcija, m_broj);
  const IzmenaObracuna::Provera provera =
      izmena.proveri(StanjeUBazi::Otvoren, m_okruzenje.pitanja, QString::fromUtf8(kZakljucenNeMenjati));
  if (provera == IzmenaObracuna::Provera::Promenjen) {
    emit obracunPromenjenDrugde();
    return false;
  }
  if (qstrcmp(k.polje, "UcinakPr") == 0)
    PostaviProcenatUcinka(*rs, nova.value<Money>());
  else
    rs->setValue(QString::fromLatin1(k.polje), nova);
  if (provera != IzmenaObracuna::Provera::Vazi || !rs->update()) {
    rs->cancelUpdate();
    // Another workstation, the server or a damaged file: said in words, and
    // the typed value stays in its cell, marked, over what is stored now.
    const bool spoljni = !PorukaSpoljnogNeuspeha(konekcija).isEmpty();
    const QString tekst = spoljni ? PorukaGreskeKomande(konekcija) : QString();
    // Nothing stays held while the user reads the message.
    izmena.transakcija().rollback();
    if (!spoljni) return greska(QString::fromUtf8(kGreskaDuplaSifra));
    prepisiLiniju(index.row(), *rs);
    return nesacuvano(tekst);
  }
  // The calculation's warnings wait until the run is let go.
  QStringList upozorenja;
  if (!preracunaj(*rs, jeKolonaSati(k), *stope, upozorenja)) {
    // The value is not stored: the calculation did not carry it.
    izmena.transakcija().rollback();
    m_okruzenje.pitanja.pitaj(PorukaNeobracunateLinije(*stope, rs->text(u"Radnik")), vbOKOnly + vbExclamation,
                              QString(), QString());
    emit obracunPromenjenDrugde();
    return false;
  }
  if (!izmena.transakcija().commit()) {
    // The stored line is as it was, and the rest of the row shows it once
    // read again.
    const QString razlog = PorukaGreskeKomande(konekcija);
    izmena.transakcija().rollback();
    emit obracunPromenjenDrugde();
    return nesacuvano(razlog);
  }
  prepisiLiniju(index.row(), *rs);
  m_nesacuvane.zaboravi(linija, kolona);
  if (!posleUpisa.isEmpty()) m_okruzenje.pitanja.pitaj(posleUpisa, vbOKOnly + vbInformation, QString(), QString());
  JaviUpozorenjaObracuna(m_okruzenje.pitanja, upozorenja);
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

Recordset* LinijeObracunaModel::celaLinija(int red, Recordset& jedna) {
  if (red < 0 || red >= rowCount() || m_konekcija == nullptr) return nullptr;
  m_poslednjiRed = red;
  if (m_rs.isOpen()) return m_rs.moveTo(red) && m_rs.connection() != nullptr ? &m_rs : nullptr;
  if (!jedna.open(*m_konekcija, UpitLinijeObracuna(), {m_broj, sifra(red)}) || jedna.recordCount() != 1) return nullptr;
  jedna.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  return &jedna;
}

void LinijeObracunaModel::prepisiLiniju(int red, const Recordset& linija) {
  if (&linija == &m_rs || red < 0 || red >= rowCount()) return;
  // A block not held is read as the database holds the line when next shown.
  m_prviBlok = false;
  m_nadjena = {};
  const int m = mesto(red);
  for (Blok& b : m_blokovi) {
    if (m < b.prvi || m >= b.prvi + static_cast<int>(b.mesta.size())) continue;
    const int i = b.mesta[static_cast<size_t>(m - b.prvi)];
    Recordset& redovi = redoviBloka(b);
    if (i < 0 || !redovi.moveTo(i)) return;
    // The first field is the line's code under a name of its own.
    for (int polje = 1; polje < redovi.fieldCount(); ++polje)
      if (linija.fieldIndex(redovi.fieldName(polje)) >= 0)
        redovi.setValue(redovi.fieldName(polje), linija.value(redovi.fieldName(polje)));
    redovi.update();
    return;
  }
}

bool LinijeObracunaModel::preracunaj(Recordset& linija, bool izSati, const Stope& stope, QStringList& upozorenja) {
  if (!m_stopeBolovanja) {
    StopeBolovanja procitane;
    if (linija.connection() != nullptr) UcitajStopeBolovanja(*linija.connection(), procitane);
    m_stopeBolovanja = procitane;
  }
  const KontekstObracuna kontekst{stope,        m_okruzenje.podesavanja, m_okruzenje.tekuci, m_isplata,
                                  gRadnaGodina, *m_stopeBolovanja};
  const TekuciObracun& t = m_okruzenje.tekuci;
  const ZaglavljeObracuna zaglavlje{t.gTekucaOsnovica, t.gTekuciTopliObrok, t.gTekuciFond};
  const bool obracunata = PreracunajLiniju(linija, izSati, kontekst, zaglavlje, m_okruzenje.podesavanja, &upozorenja);
  if (linija.editMode() != EditMode::None) linija.cancelUpdate();
  if (!obracunata) upozorenja.clear();
  return obracunata;
}
}  // namespace orsek

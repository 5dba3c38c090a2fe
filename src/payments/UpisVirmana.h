#pragma once

// The writer of payment orders: one order appended to table Virman, the
// payer's side filled from the company, each text cut to its column as the
// table defines it (so narrower columns of an older database are respected)
// and the long texts of the payee's name and of the purpose spread over
// their lines of 35 characters. Account numbers are never cut.

#include "foundation/BulkInsert.h"
#include "foundation/Money.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace orsek {

class Connection;

/// The payer of the orders: the company's name, place and account.
struct Platilac {
  QString naziv;
  QString mesto;
  QString ziroRacun;
};

/// The payer from the company data loaded at start-up.
Platilac PlatilacIzFirme();

/// One order as its builder hands it over (the arguments of `UpisVirmana`).
struct NalogZaUpis {
  QVariant datum;         ///< sDatum: a date (any time of day dropped) or empty
  Money iznos;            ///< cIznos
  QString ziro;           ///< sZiro: the payee's account
  QString sifraPlacanja;  ///< sPlacanja
  QString naziv;          ///< sNaziv: the payee's name, up to 70 characters
  QString mestoPrimaoca;  ///< sMestoP: "-" when empty
  QString opis;           ///< sOpis: the purpose, up to 105 characters
  QString poziv1;         ///< sPoziv1: the credit model
  QString poziv2;         ///< sPoziv2: the credit reference
  QString zaduzenje1;     ///< sgPoziv1: the debit model
  QString zaduzenje2;     ///< sgPoziv2: the debit reference
};

/// The pieces `tekst` gives for lines of `sirina` characters, `brojDelova`
/// of them, each without leading and trailing blanks: a line ends at the
/// last blank before a word that would not fit, so that no word is cut in
/// two (a word longer than a line is); what lies beyond is dropped.
QStringList DeloviTeksta(const QString& tekst, int sirina, int brojDelova);

class UpisVirmana {
 public:
  /// Reads the widths of the text columns of Virman on `konekcija`. It must
  /// not outlive the connection.
  UpisVirmana(Connection& konekcija, Platilac platilac);

  /// Appends one marked order and returns true. False on a database failure
  /// (the connection's errors say why), or when an account is longer than
  /// its column (recorded on the connection): an account is never cut.
  bool upisi(const NalogZaUpis& nalog);
  /// Writes the orders still kept back; before the commit. False on a
  /// refused order (the connection's errors say why).
  bool zavrsi() { return m_upis.finish(); }

 private:
  /// The defined length of a text column of Virman, -1 for none.
  int duzina(const char* kolona) const;
  static QString iseci(const QString& tekst, int duzina);
  bool staje(const QString& racun, const char* kolona, int duzina);

  Connection& m_konekcija;
  Platilac m_platilac;
  QHash<QString, int> m_duzine;
  BulkInsert m_upis;  // prepared once, each order bound straight through the driver
  // Read once: the payer's account and the lengths the orders are cut to.
  QString m_zr;
  int m_duzinaZr, m_duzinaZiro, m_duzinaSifre, m_duzinaPoziva, m_duzinaZaduzenja;
  QVariantList m_vrednosti;  ///< the values of one order, the payer's set once
};

}  // namespace orsek

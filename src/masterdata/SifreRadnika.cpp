/*
 * Holds the fixed code lists of an employee row and decides what kind of number each of its fields
 * takes. Each list is built by napravi on the first call of its function and kept in a static
 * local, so a caller may hold the returned reference until the program ends. The payment methods
 * are stored as text and the other codes as integers, which matters to code that compares the
 * values by type.
 */
#include "masterdata/SifreRadnika.h"

#include <utility>

namespace orsek {

namespace {

std::vector<SifraRadnika> napravi(std::initializer_list<std::tuple<QVariant, const char*, const char*>> stavke) {
  std::vector<SifraRadnika> sifre;
  // Captions are decoded as UTF-8 because some hold letters outside ASCII, as in "Tekući Račun".
  for (const auto& [vrednost, editor, registar] : stavke)
    sifre.push_back({vrednost, QString::fromUtf8(editor), QString::fromUtf8(registar)});
  return sifre;
}

}  // namespace

const std::vector<SifraRadnika>& StatusiRadnika() {
  static const std::vector<SifraRadnika> s = napravi({
      {0, "0 - Neaktivan", "0- Neaktivan"},
      {1, "1 - Zaposleni", "1-Aktivan Redovan Rad"},
      {2, "2 - Novozaposleni", "2-Novozaposleni"},
      {3, "3 - Novi nerezident", "3-Nerezident"},
      {4, "4 - Nije u radnom odnosu", "4-Nije u radnom odnosu"},
      {5, "5 - Penzioneri", "5-Penzioner"},
      {6, "6 - Zakup / Kirija", "6-Zakup - Kirija"},
      {7, "7 - Autorski Honorar", "7-Autorski Honorar"},
      {8, "8 - Dopunski rad osnov 002", "8-Dopunski rad osnov 002"},
      {9, "9 - Osnov 009 pola radnog vremena", "9-Osnov 009 polovina radnog vremena socijalno"},
      {10, "10 - Upravni Odbor", "10-Upravni Odbor"},
  });
  return s;
}

// A position in this list is not a code: the codes skip from "2" to "5", so position 2 holds "5".
const std::vector<SifraRadnika>& NaciniIsplate() {
  static const std::vector<SifraRadnika> s = napravi({
      {QStringLiteral("1"), "Blagajna", "Blagajna"},
      {QStringLiteral("2"), "Banka Spisak", "Banka Spisak"},
      {QStringLiteral("5"), "Banka Tekući", "Tekući Račun"},
  });
  return s;
}

const std::vector<SifraRadnika>& BeneficiraniStaz() {
  static const std::vector<SifraRadnika> s = napravi({
      {0, "0 - Nema", "Nema"},
      {1, "12/14 - Beneficirni staž 12/14", "12/14 Beneficirani"},
      {2, "12/15 - Beneficirni staž 12/15", "12/15"},
      {3, "12/16 - Beneficirni staž 12/16", "12/16"},
      {4, "12/18 - Beneficirni staž 12/18", "12/18"},
  });
  return s;
}

// Runs from the longest week down, so position 0 is 40 hours.
const std::vector<SifraRadnika>& NedeljnoRadnoVreme() {
  static const std::vector<SifraRadnika> s = napravi({
      {40, "40 sati", "40 Sati - pun fond"},
      {30, "30 sati", "30 Sati - 75%"},
      {20, "20 sati", "20 Sati - polovina"},
      {10, "10 sati", "10 Sati - 25%"},
  });
  return s;
}

VrstaBroja VrstaBrojaRadnika(const QString& polje) {
  static const std::pair<const char*, VrstaBroja> kVrste[] = {
      {"Plata", VrstaBroja::Iznos},
      {"NetoPlata", VrstaBroja::Iznos},
      {"Koeficijent", VrstaBroja::Iznos},
      {"StartniOsnovProcenat", VrstaBroja::Stopa},
      {"NedeljnoRadnoVreme", VrstaBroja::NedeljniSati},
      {"Status", VrstaBroja::Brojac},
      {"Beneficirani", VrstaBroja::Brojac},
      {"staz_god", VrstaBroja::Brojac},
      {"staz_mes", VrstaBroja::Brojac},
      {"staz_dan", VrstaBroja::Brojac},
  };
  // Letter case is ignored because a server may give column names in lower case: "netoplata" still
  // finds NetoPlata and gives Iznos.
  for (const auto& [ime, vrsta] : kVrste)
    if (polje.compare(QLatin1String(ime), Qt::CaseInsensitive) == 0) return vrsta;
  // A field without an entry above is no error; it takes any number.
  return VrstaBroja::Broj;
}

}  // namespace orsek

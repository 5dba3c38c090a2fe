#include "app/LinijeObracunaModel.h"
#include "foundation/FormatPrograma.h"

#include "app/PitanjaGlavnogProzora.h"
#include "app/PreracunLinije.h"
#include "calculation/IznosiIzSati.h"
#include "calculation/ObracunajRadnika.h"
#include "calculation/Podesavanja.h"
#include "calculation/StanjeObracunaUBazi.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "calculation/TabeleObracuna.h"
#include "calculation/UpozorenjaObracuna.h"
#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/SqlDialect.h"
#include "foundation/SqlIdentifier.h"
#include "foundation/SqlTipovi.h"
#include "foundation/UnosBroja.h"
#include "presentation/export/IzvozTabele.h"
#include "presentation/grid/UnosDaNe.h"
#include "presentation/report/FormatVrednosti.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace orsek {

const std::vector<KolonaLinije>& KoloneLinija() {
  using D = DeoGrida;
  static const std::vector<KolonaLinije> kolone{
      {"Broj", "Broj", "", D::Skrivena},
      {"Radnik", "Radnik", "", D::Radnik},
      {"Ime Radnika", "Ime", "", D::Radnik},
      {"Koefic.", "Koeficijent", "0.000", D::Radnik},
      {"Neto", "Neto", "0.00", D::Radnik},
      {"Redovan Rad Sati", "RedovanRadSati", "", D::Obracun},
      {"Godisnji Sati", "GodisnjiSati", "", D::Obracun},
      {"Praznik Sati", "PraznikSati", "", D::Obracun},
      {"Sati Bolovanje < 60 ", "BolovanjeDo60Sati", "", D::Obracun},
      {"Sati Bolovanje > 60", "BolovanjeOd60Sati", "", D::Obracun},
      {"Porodilje Sati", "PorodiljeSati", "", D::Obracun},
      {"Van rada Sati", "VanRadaSati", "0", D::Obracun},
      {"Redovan Rad Iznos", "RedovanRad", "0.00", D::Obracun},
      {"Godisnji Iznos", "Godisnji", "0.00", D::Obracun},
      {"Praznik iznos", "Praznik", "0.00", D::Obracun},
      {"Bolovanje < 60", "BolovanjeDo60", "0.00", D::Obracun},
      {"Bolovanje > 60", "BolovanjeOd60", "0.00", D::Obracun},
      {"Porodilje", "Porodilje", "0.00", D::Obracun},
      {"Bruto Zarada", "Bruto", "0.00", D::Oba},
      {"Isplata", "Isplata", "", D::Skrivena},
      {"Kumul. Preth. obr.", "KumulativPre", "0.00", D::Skrivena},
      {"Naknade i ostala primanja", "Naknade", "0.00", D::Obracun},
      {"Ukupno obracun", "Ukupno", "0.00", D::Obracun},
      {"Staz %", "StazProcenat", "", D::Obracun},
      {"Staz Iznos", "StazIznos", "", D::Obracun, true},
      {"Stimulans %", "UcinakPr", "0", D::Obracun},
      {"Stimulans", "Ucinak", "0.00", D::Obracun},
      {"Granica", "Granica", "", D::Obracun, true},
      {"% Poreza", "StopaPoreza", "", D::Obracun},
      {"Porez Osnovni", "PorezFiksno", "", D::Obracun, true},
      {"Krizni Porez", "Porez2", "0.00", D::Skrivena},
      {"Porez", "Porez", "", D::Obracun, true},
      {"Uplacen porez", "UplacenPorez", "0.00", D::Skrivena},
      {"Porez za uplatu", nullptr, "0.00", D::Skrivena},
      {"PIO %", "PIO", "", D::Obracun},
      {"PIO Iznos", "PIOIznos", "0.00", D::Obracun},
      {"Zdravstvo %", "Zdravstvo", "", D::Obracun},
      {"Zdravstvo", "ZdravstvoIznos", "0.00", D::Obracun},
      {"Nezaposleni %", "Nezaposleni", "", D::Obracun},
      {"Nezaposleni", "NezaposleniIznos", "0.00", D::Obracun},
      {"Doprinosi", "Doprinosi", "", D::Obracun, true},
      {"FondSati", "Fond", "", D::Skrivena},
      {"Koeficijent", "Koeficijent", "", D::Skrivena},
      {"Regres", "Regres", "0.00", D::Obracun},
      {"Bruto Regres", "BrutoRegres", "0.00", D::Obracun},
      {"Topli Obrok", "TopliObrok", "0.00", D::Obracun},
      {"Startni Osnov", "BrutoTopliObrok", "0.00", D::Obracun},
      {"Neto Putni Troškovi", "NetoPutniTroskovi", "0.00", D::Obracun},
      {"Bruto Putni Troškovi", "BrutoPutniTroskovi", "0.00", D::Obracun},
      {"Telefon", "Telefon", "0.00", D::Obracun},
      {"Bruto Telefon", "BrutoTelefon", "0.00", D::Obracun},
      {"Upravni Odbor", "UpravniOdbor", "0.00", D::Obracun},
      {"Osnovica", "Osnovica", "0.00", D::Obracun},
      {"Razlika Do Minimalca", "RazlikaDoMinimalca", "0.00", D::Obracun},
      {"Staž Obr.", "StazObracunaj", "", D::Obracun},
      {"Obustave", "Obustave", "0.00", D::Obracun},
      {"Sindikat", "Sindikat", "0.00", D::Obracun},  // the grid's "Fixed": two decimals
      {"Akontacija", "Akontacija", "0.00", D::Obracun},
  };
  return kolone;
}

namespace {

// The parts every lines query shares: the lines of the run bound first, with
// their employees' names, in employee order.
constexpr const char* kImeRadnika = "TRIM(Radnik.Prezime) || ' ' || Radnik.Ime AS Ime";
constexpr const char* kLinijeObracuna =
    " FROM Obracun LEFT JOIN Radnik ON Obracun.Radnik = Radnik.Radnik WHERE Obracun.Broj = ?";
constexpr const char* kPoRadnicima = " ORDER BY Obracun.Radnik";

QString SveKoloneLinija() {
  return QStringLiteral("SELECT Obracun.*, Radnik.Radnik AS Radn, ") + QLatin1String(kImeRadnika) +
         QStringLiteral(
             ", Radnik.Koeficijent AS KoeficijentRM, Radnik.staz_god, Radnik.staz_mes, Radnik.staz_dan, "
             "Radnik.StartniOsnovProcenat") +
         QLatin1String(kLinijeObracuna);
}

}  // namespace

QStringList IzraziKolonaGrida(const QStringList& kolone) {
  QStringList polja;
  for (const KolonaLinije& k : KoloneLinija()) {
    if (k.polje == nullptr) continue;
    const QString polje = QStringLiteral("Obracun.") + QLatin1String(k.polje);
    if (kolone.contains(QLatin1String(k.polje), Qt::CaseInsensitive) && !polja.contains(polje)) polja << polje;
  }
  polja << QLatin1String(kImeRadnika);
  return polja;
}

namespace {

/// The line's code as every reading of the model gives it first.
constexpr const char* kKljucLinije = "Obracun.Radnik AS KljucLinije";
/// How many lines a reading by ranges of codes reads at a time.
constexpr int kLinijaUOpsegu = 2000;

}  // namespace

QString UpitLinijaObracuna() {
  return SveKoloneLinija() + QLatin1String(kPoRadnicima);
}

QString UpitLinijeObracuna() {
  return SveKoloneLinija() + QStringLiteral(" AND Obracun.Radnik = ?");
}

namespace {

constexpr int kPrvaKolonaSati = 5;
constexpr int kPoslednjaKolonaSati = 10;

// Amounts paid out of the net: they reach the payment orders and the bank in
// whole cents, so they are kept in whole cents.
bool jePlacenIznos(const KolonaLinije& kolona) {
  return kolona.polje != nullptr && (qstrcmp(kolona.polje, "Obustave") == 0 || qstrcmp(kolona.polje, "Sindikat") == 0);
}

bool jeKolonaSati(const KolonaLinije& kolona) {
  return kolona.polje != nullptr && QLatin1String(kolona.polje).endsWith(QLatin1String("Sati"));
}

// What a number typed into a column stands for: hours, a rate in percent of
// the line's contributions, tax or service, or any other number.
VrstaBroja vrstaBroja(const KolonaLinije& kolona) {
  if (jeKolonaSati(kolona)) return VrstaBroja::Sati;
  static const char* const stope[] = {"StazProcenat", "StopaPoreza", "PIO", "Zdravstvo", "Nezaposleni"};
  for (const char* stopa : stope)
    if (kolona.polje != nullptr && qstrcmp(kolona.polje, stopa) == 0) return VrstaBroja::Stopa;
  return VrstaBroja::Broj;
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

/// A number typed into the grid: the program's form ("1.234,5") or the plain one ("1234.5").
std::optional<Money> procitajBroj(const QString& tekst) {
  return FormatPrograma::procitajIznos(tekst);
}

}  // namespace

LinijeObracunaModel::LinijeObracunaModel(OkruzenjeObracuna okruzenje, QObject* parent, int redovaUBloku, int blokova)
    : QAbstractTableModel(parent),
      m_okruzenje(okruzenje),
      m_redovaUBloku(std::max(1, redovaUBloku)),
      m_blokova(std::max(1, blokova)) {
  ObrisiZbirove();
}

bool LinijeObracunaModel::otvori(Connection& konekcija, int broj, int isplata) {
  // Whole lines a command asked for are read whole again while the run is
  // the same one: the command may still hold them.
  const bool cele = m_rs.isOpen() && broj == m_broj && &konekcija == m_konekcija;
  beginResetModel();
  m_rs.close();
  m_oblik.close();
  ispustiBlokove();
  m_sifre.clear();
  m_brojLinija = 0;
  m_redosled.clear();
  m_mesta.clear();
  m_procitanihLinija = 0;
  m_konekcija = &konekcija;
  m_broj = broj;
  m_isplata = isplata;
  m_poslednjiRed = -1;
  bool ok = false;
  if (cele) {
    ok = procitajCele(m_rs);
  } else {
    if (m_koloneIz != &konekcija || m_koloneTabele.isEmpty()) {
      m_koloneTabele = tableColumns(konekcija, QStringLiteral("Obracun"));
      m_koloneIz = &konekcija;
    }
    const QStringList& kolone = m_koloneTabele;
    m_izrazi = IzraziKolonaGrida(kolone);
    // The fields as the blocks will have them, with the first block's lines,
    // and after them the count of lines, for the grid's rows (no line, no
    // count: none), in one reading: the grid's first screen asks for that
    // block at once.
    const QStringList izrazi =
        m_izrazi +
        QStringList{QStringLiteral("(SELECT COUNT(*) FROM Obracun AS Sve WHERE Sve.Broj = ?) AS BrojLinija")};
    ok = !kolone.isEmpty() &&
         m_oblik.open(konekcija, upitLinija(izrazi, QString(), QStringLiteral(" LIMIT %1").arg(m_redovaUBloku)),
                      {broj, broj});
    if (ok && m_oblik.recordCount() > 0) m_brojLinija = RecordView(m_oblik, 0).value(m_oblik.fieldCount() - 1).toInt();
    if (!ok) {
      m_oblik.close();
      m_koloneTabele.clear();
    }
    m_oblik.setConnection(nullptr);
    m_prviBlok = ok && m_oblik.recordCount() == velicinaStrane(0);
  }
  poveziPolja(oblik());
  // The special groups' employer rates are read once per run, at its first edit.
  m_stopeBolovanja.reset();
  endResetModel();
  ObrisiZbirove();
  return ok;
}

bool LinijeObracunaModel::procitajCele(Recordset& rs) const {
  if (m_konekcija == nullptr || !rs.open(*m_konekcija, UpitLinijaObracuna(), {m_broj})) return false;
  rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  return true;
}

QString LinijeObracunaModel::upitLinija(const QStringList& izrazi, const QString& uslov, const QString& granica) const {
  return QStringLiteral("SELECT ") + QLatin1String(kKljucLinije) + QStringLiteral(", ") +
         izrazi.join(QStringLiteral(", ")) + QLatin1String(kLinijeObracuna) + uslov + QLatin1String(kPoRadnicima) +
         granica;
}

bool LinijeObracunaModel::citajPoOpsezima(
    const QStringList& izrazi, const std::function<void(int red, const Recordset& rs, int i)>& linija) const {
  if (m_konekcija == nullptr) return false;
  // Whole pages of codes at a time.
  const int opseg = (kLinijaUOpsegu + m_redovaUBloku - 1) / m_redovaUBloku * m_redovaUBloku;
  for (int prvi = 0; prvi < m_brojLinija; prvi += opseg) {
    Recordset rs;
    std::vector<int> redovi;
    if (!procitajOpseg(prvi, std::min(m_brojLinija, prvi + opseg), izrazi, rs, redovi)) return false;
    for (size_t k = 0; k < redovi.size(); ++k)
      if (redovi[k] >= 0) linija(prvi + static_cast<int>(k), rs, redovi[k]);
  }
  return true;
}

const std::vector<QString>* LinijeObracunaModel::strana(int strana) const {
  const auto s = m_sifre.find(strana);
  return s != m_sifre.end() ? &s->second : nullptr;
}

int LinijeObracunaModel::velicinaStrane(int strana) const {
  return std::clamp(m_brojLinija - strana * m_redovaUBloku, 0, m_redovaUBloku);
}

namespace {

/// Where a reading by places starts: after the last code of the page before,
/// where held (the index finds it at once), else at the place itself.
struct PocetakCitanja {
  QString uslov;
  QString granica;
  QVariantList parametri;
};
PocetakCitanja pocetakCitanja(int broj, const std::vector<QString>* prethodna, int prvi, int redova) {
  if (prethodna != nullptr && !prethodna->empty())
    return {QStringLiteral(" AND Obracun.Radnik > ?"), QStringLiteral(" LIMIT ?"), {broj, prethodna->back(), redova}};
  return {QString(), QStringLiteral(" LIMIT ? OFFSET ?"), {broj, redova, prvi}};
}

}  // namespace

bool LinijeObracunaModel::procitajStranu(int strana) const {
  if (m_konekcija == nullptr) return false;
  const PocetakCitanja p = pocetakCitanja(m_broj, strana > 0 ? this->strana(strana - 1) : nullptr,
                                          strana * m_redovaUBloku, velicinaStrane(strana));
  RowReader r;
  if (!r.open(*m_konekcija,
              QStringLiteral("SELECT Obracun.Radnik FROM Obracun WHERE Obracun.Broj = ?") + p.uslov +
                  QLatin1String(kPoRadnicima) + p.granica,
              p.parametri))
    return false;
  std::vector<QString> sifre;
  while (r.next()) sifre.push_back(r.value(0).toString());
  if (r.failed()) return false;
  m_sifre[strana] = std::move(sifre);
  return true;
}

QString LinijeObracunaModel::sifra(int red) const {
  if (red < 0 || red >= rowCount()) return {};
  if (m_rs.isOpen()) return RecordView(m_rs, red).value(m_polja.radnik).toString();
  const int s = red / m_redovaUBloku;
  const std::vector<QString>* sifre = strana(s);
  if (sifre == nullptr && procitajStranu(s)) sifre = strana(s);
  const size_t i = static_cast<size_t>(red % m_redovaUBloku);
  return sifre != nullptr && i < sifre->size() ? (*sifre)[i] : QString();
}

bool LinijeObracunaModel::procitajOpseg(int prvi, int kraj, const QStringList& izrazi, Recordset& rs,
                                        std::vector<int>& redovi) const {
  redovi.assign(static_cast<size_t>(std::max(0, kraj - prvi)), -1);
  if (m_konekcija == nullptr) return false;
  if (prvi >= kraj) return true;
  const int prvaStrana = prvi / m_redovaUBloku;
  const int poslednjaStrana = (kraj - 1) / m_redovaUBloku;
  bool poznate = true;
  for (int s = prvaStrana; poznate && s <= poslednjaStrana; ++s) poznate = strana(s) != nullptr;
  if (poznate) {
    // By the range of the codes held: a line added on another workstation
    // meanwhile is not among the lines shown.
    QString od;
    QString do_;
    for (int red = prvi; red < kraj; ++red) {
      const std::vector<QString>& sifre = *strana(red / m_redovaUBloku);
      const size_t i = static_cast<size_t>(red % m_redovaUBloku);
      if (i >= sifre.size()) continue;
      if (od.isNull()) od = sifre[i];
      do_ = sifre[i];
    }
    if (od.isNull()) return true;
    if (!rs.open(*m_konekcija, upitLinija(izrazi, QStringLiteral(" AND Obracun.Radnik >= ? AND Obracun.Radnik <= ?")),
                 {m_broj, od, do_}))
      return false;
  } else {
    const PocetakCitanja p =
        pocetakCitanja(m_broj, prvaStrana > 0 ? strana(prvaStrana - 1) : nullptr, prvi, kraj - prvi);
    if (!rs.open(*m_konekcija, upitLinija(izrazi, p.uslov, p.granica), p.parametri)) return false;
    // The codes of the pages not held are those read, by their places.
    for (int s = prvaStrana; s <= poslednjaStrana; ++s) {
      if (strana(s) != nullptr) continue;
      std::vector<QString>& sifre = m_sifre[s];
      const int od = s * m_redovaUBloku - prvi;
      const int do_ = std::min(od + velicinaStrane(s), rs.recordCount());
      for (int i = od; i < do_; ++i) sifre.push_back(RecordView(rs, i).value(0).toString());
    }
  }
  QHash<QString, int> mesta;
  mesta.reserve(kraj - prvi);
  for (int red = prvi; red < kraj; ++red) {
    const std::vector<QString>& sifre = *strana(red / m_redovaUBloku);
    const size_t i = static_cast<size_t>(red % m_redovaUBloku);
    if (i < sifre.size()) mesta.insert(sifre[i], red - prvi);
  }
  for (int i = 0; i < rs.recordCount(); ++i) {
    const auto m = mesta.constFind(RecordView(rs, i).value(0).toString());
    if (m != mesta.constEnd()) redovi[static_cast<size_t>(*m)] = i;
  }
  return true;
}

LinijeObracunaModel::MestaPolja LinijeObracunaModel::nadjiPolja(const Recordset& rs) {
  MestaPolja m;
  m.kolone.assign(KoloneLinija().size(), -1);
  if (!rs.isOpen()) return m;
  for (size_t i = 0; i < KoloneLinija().size(); ++i) {
    const char* polje = KoloneLinija()[i].polje;
    if (polje != nullptr) m.kolone[i] = rs.fieldIndex(QString::fromLatin1(polje));
  }
  m.radnik = rs.fieldIndex(u"Radnik");
  m.porez = rs.fieldIndex(u"Porez");
  m.uplacenPorez = rs.fieldIndex(u"UPlacenPorez");
  return m;
}

void LinijeObracunaModel::poveziPolja(const Recordset& rs) {
  m_polja = nadjiPolja(rs);
  m_numericka.assign(KoloneLinija().size(), false);
  m_daNe.assign(KoloneLinija().size(), false);
  if (!rs.isOpen()) return;
  // A yes/no field is a truth value on the server and a whole number in
  // the embedded file: only the table's definition tells it from a count.
  static const QStringList logicka = LogickaPolja(&SqlTabeleObracun);
  for (size_t i = 0; i < KoloneLinija().size(); ++i) {
    const int polje = m_polja.kolone[i];
    if (polje < 0) continue;
    m_daNe[i] = logicka.contains(QLatin1String(KoloneLinija()[i].polje), Qt::CaseInsensitive);
    m_numericka[i] = !m_daNe[i] && JeNumerickoPolje(adoTip(rs.fieldType(polje)));
  }
  m_numericka[kKolonaPorezZaUplatu] = true;
}

Recordset& LinijeObracunaModel::rsObracun() {
  if (m_rs.isOpen() || !m_oblik.isOpen() || m_konekcija == nullptr) return m_rs;
  Recordset sve;
  if (!procitajCele(sve)) return m_rs;
  // Lines added or deleted on another workstation meanwhile move the rows.
  const bool isteLinije = sve.recordCount() == m_brojLinija;
  if (!isteLinije) beginResetModel();
  m_rs = std::move(sve);
  m_oblik.close();
  ispustiBlokove();
  m_sifre.clear();
  if (!isteLinije) {
    m_redosled.clear();
    m_mesta.clear();
  }
  poveziPolja(m_rs);
  if (m_poslednjiRed >= 0) m_rs.moveTo(m_poslednjiRed);
  if (!isteLinije)
    endResetModel();
  else if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  return m_rs;
}

int LinijeObracunaModel::drzanihLinija() const {
  int linija = celihLinija();
  for (const Blok& b : m_blokovi) linija += redoviBloka(b).recordCount();
  return linija;
}

int LinijeObracunaModel::drzanihSifara() const {
  int sifara = 0;
  for (const auto& [s, sifre] : m_sifre) sifara += static_cast<int>(sifre.size());
  return sifara;
}

QString LinijeObracunaModel::radnikTekuceLinije() const {
  if (m_rs.isOpen()) return m_rs.position() >= 0 ? m_rs.text(u"Radnik").trimmed() : QString();
  if (rowCount() == 0) return {};
  const int red = m_poslednjiRed >= 0 && m_poslednjiRed < rowCount() ? m_poslednjiRed : 0;
  return sifra(red).trimmed();
}

bool LinijeObracunaModel::staniNaRadnika(const QString& radnik) {
  const QString trazen = radnik.trimmed();
  int nadjen = -1;
  const auto trazi = [&](const std::vector<QString>& sifre, int prvi) {
    for (size_t i = 0; nadjen < 0 && i < sifre.size(); ++i)
      if (sifre[i].trimmed() == trazen) nadjen = prvi + static_cast<int>(i);
  };
  if (m_rs.isOpen()) {
    for (int red = 0; nadjen < 0 && red < rowCount(); ++red)
      if (sifra(red).trimmed() == trazen) nadjen = red;
  } else {
    // The codes held first; the others read page by page in order until found.
    for (const auto& [s, sifre] : m_sifre) trazi(sifre, s * m_redovaUBloku);
    for (int s = 0; nadjen < 0 && s * m_redovaUBloku < rowCount(); ++s) {
      if (strana(s) != nullptr) continue;
      if (!procitajStranu(s)) return false;
      trazi(*strana(s), s * m_redovaUBloku);
    }
  }
  if (nadjen < 0) return false;
  m_poslednjiRed = nadjen;
  if (m_rs.isOpen()) m_rs.moveTo(m_poslednjiRed);
  return true;
}

void LinijeObracunaModel::postaviRedosled(std::vector<int> redosled) {
  const int linija = rowCount();
  // Only a whole order of the lines shown is taken; the lines' own order needs none.
  bool sopstveni = static_cast<int>(redosled.size()) == linija;
  for (int m = 0; sopstveni && m < linija; ++m) sopstveni = redosled[static_cast<size_t>(m)] == m;
  if (static_cast<int>(redosled.size()) != linija || sopstveni) redosled.clear();
  if (redosled == m_redosled) return;
  m_redosled = std::move(redosled);
  m_mesta.assign(m_redosled.empty() ? 0 : static_cast<size_t>(linija), 0);
  for (int m = 0; m < static_cast<int>(m_redosled.size()); ++m)
    m_mesta[static_cast<size_t>(m_redosled[static_cast<size_t>(m)])] = m;
  ispustiBlokove();
}

int LinijeObracunaModel::mesto(int red) const {
  return m_mesta.empty() ? red : m_mesta[static_cast<size_t>(red)];
}

int LinijeObracunaModel::redNaMestu(int mesto) const {
  return m_redosled.empty() ? mesto : m_redosled[static_cast<size_t>(mesto)];
}

const LinijeObracunaModel::Blok* LinijeObracunaModel::blok(int red) const {
  if (red < 0 || red >= rowCount()) return nullptr;
  const int m = mesto(red);
  const int prvi = m - m % m_redovaUBloku;
  for (auto b = m_blokovi.begin(); b != m_blokovi.end(); ++b) {
    if (b->prvi != prvi) continue;
    m_blokovi.splice(m_blokovi.begin(), m_blokovi, b);
    return &m_blokovi.front();
  }
  m_nadjena = {};
  m_blokovi.push_front(procitajBlok(prvi));
  while (static_cast<int>(m_blokovi.size()) > m_blokova) m_blokovi.pop_back();
  return &m_blokovi.front();
}

LinijeObracunaModel::Blok LinijeObracunaModel::procitajBlok(int prvi) const {
  Blok b;
  b.prvi = prvi;
  const int kraj = std::min(rowCount(), prvi + m_redovaUBloku);
  b.mesta.assign(static_cast<size_t>(kraj - prvi), -1);
  if (prvi == 0 && m_redosled.empty() && m_prviBlok) {
    // The lines read with the count, in the lines' own order, where the
    // opening keeps them: shown from there rather than copied.
    b.izOtvaranja = true;
    m_prviBlok = false;
    std::vector<QString> sifre;
    for (int i = 0; i < m_oblik.recordCount(); ++i) {
      b.mesta[static_cast<size_t>(i)] = i;
      sifre.push_back(RecordView(m_oblik, i).value(0).toString());
    }
    if (strana(0) == nullptr) m_sifre[0] = std::move(sifre);
    m_procitanihLinija += m_oblik.recordCount();
    return b;
  }
  // A block that could not be read shows empty cells (the connection's
  // errors say why) until the lines are read again.
  if (m_redosled.empty()) {
    // In the lines' own order a block is a range of lines.
    if (!procitajOpseg(prvi, kraj, m_izrazi, b.redovi, b.mesta)) b.mesta.assign(b.mesta.size(), -1);
  } else {
    QVariantList parametri{m_broj};
    QStringList znaci;
    QHash<QString, int> mesta;
    for (int m = prvi; m < kraj; ++m) {
      const QString kljuc = sifra(redNaMestu(m));
      if (kljuc.isNull()) continue;
      parametri << kljuc;
      znaci << QStringLiteral("?");
      mesta.insert(kljuc, m - prvi);
    }
    if (m_konekcija == nullptr || znaci.isEmpty() ||
        !b.redovi.open(*m_konekcija,
                       upitLinija(m_izrazi, QStringLiteral(" AND Obracun.Radnik IN (%1)").arg(znaci.join(u','))),
                       parametri))
      return b;
    for (int i = 0; i < b.redovi.recordCount(); ++i) {
      const auto m = mesta.constFind(RecordView(b.redovi, i).value(0).toString());
      if (m != mesta.constEnd()) b.mesta[static_cast<size_t>(*m)] = i;
    }
  }
  // What a block holds changes only by the edits the grid writes itself.
  b.redovi.setConnection(nullptr);
  m_procitanihLinija += b.redovi.recordCount();
  return b;
}

void LinijeObracunaModel::ispustiBlokove() {
  m_nadjena = {};
  m_blokovi.clear();
  m_prviBlok = false;
}

void LinijeObracunaModel::zatvori() {
  beginResetModel();
  if (m_rs.editMode() != EditMode::None) m_rs.cancelUpdate();
  m_rs.close();
  m_oblik.close();
  ispustiBlokove();
  m_sifre.clear();
  m_brojLinija = 0;
  m_redosled.clear();
  m_mesta.clear();
  m_konekcija = nullptr;
  m_koloneTabele.clear();
  m_koloneIz = nullptr;
  m_broj = 0;
  m_poslednjiRed = -1;
  endResetModel();
  ObrisiZbirove();
}

void LinijeObracunaModel::postaviSamoCitanje(bool samoCitanje) {
  // Every line of a long run is told only when its cells change.
  if (samoCitanje == m_samoCitanje) return;
  m_samoCitanje = samoCitanje;
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int LinijeObracunaModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (m_rs.isOpen()) return m_rs.recordCount();
  return m_oblik.isOpen() ? m_brojLinija : 0;
}

QModelIndex LinijeObracunaModel::index(int row, int column, const QModelIndex& parent) const {
  // What QAbstractTableModel::index() checks, without asking the counts
  // through the virtual calls for every cell the grid paints.
  if (parent.isValid() || row < 0 || column < 0 || column >= static_cast<int>(KoloneLinija().size()) ||
      row >= LinijeObracunaModel::rowCount())
    return {};
  return createIndex(row, column);
}

int LinijeObracunaModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(KoloneLinija().size());
}

namespace {

/// A line's tax to pay: its tax less the tax paid (an empty or unreadable
/// one being 0), rounded to the cent half to even.
Money PorezZaUplatu(const std::optional<Money>& porez, const std::optional<Money>& uplacen) {
  return (porez.value_or(Money()) - uplacen.value_or(Money())).rounded(2);
}

}  // namespace

QVariant LinijeObracunaModel::vrednostIz(const Recordset& rs, int i, int kolona, const MestaPolja& mesta) {
  const RecordView v(rs, i);
  if (kolona == kKolonaPorezZaUplatu) {
    if (mesta.porez < 0) return {};
    return QVariant::fromValue(
        PorezZaUplatu(Money::fromVariant(v.value(mesta.porez)),
                      mesta.uplacenPorez < 0 ? std::nullopt : Money::fromVariant(v.value(mesta.uplacenPorez))));
  }
  const int polje = mesta.kolone.at(static_cast<size_t>(kolona));
  if (polje < 0) return {};
  return v.value(polje);
}

const Recordset* LinijeObracunaModel::gdeJeLinija(int red, int& i) const {
  if (red == m_nadjena.red) {
    i = m_nadjena.i;
    return m_nadjena.redovi;
  }
  if (red < 0 || red >= rowCount()) return nullptr;
  if (m_rs.isOpen()) {
    i = red;
    return &m_rs;
  }
  const Blok* b = blok(red);
  i = b != nullptr ? b->mesta[static_cast<size_t>(mesto(red) - b->prvi)] : -1;
  if (i < 0) return nullptr;
  m_nadjena = {red, &redoviBloka(*b), i};
  return m_nadjena.redovi;
}

QVariant LinijeObracunaModel::vrednost(int red, int kolona) const {
  int i = -1;
  const Recordset* rs = gdeJeLinija(red, i);
  return rs == nullptr ? QVariant() : vrednostIz(*rs, i, kolona, m_polja);
}

std::vector<QVariant> LinijeObracunaModel::vrednostiKolone(int kolona) const {
  const int linija = rowCount();
  std::vector<QVariant> vrednosti(static_cast<size_t>(linija));
  if (kolona < 0 || kolona >= columnCount() || linija == 0) return vrednosti;
  if (m_rs.isOpen()) {
    for (int red = 0; red < linija; ++red) vrednosti[static_cast<size_t>(red)] = vrednostIz(m_rs, red, kolona, m_polja);
    return vrednosti;
  }
  // Only the fields the column shows, of the fields the blocks have.
  QStringList izrazi;
  const auto dodaj = [&](const char* polje) {
    for (const QString& izraz : m_izrazi) {
      const bool ime = izraz.endsWith(QStringLiteral(" AS ") + QLatin1String(polje));
      if (ime || izraz.compare(QStringLiteral("Obracun.") + QLatin1String(polje), Qt::CaseInsensitive) == 0)
        izrazi << izraz;
    }
  };
  if (kolona == kKolonaPorezZaUplatu) {
    dodaj("Porez");
    dodaj("UplacenPorez");
  } else if (const char* polje = KoloneLinija()[static_cast<size_t>(kolona)].polje) {
    dodaj(polje);
  }
  if (izrazi.isEmpty()) return vrednosti;
  MestaPolja mesta;
  bool povezana = false;
  citajPoOpsezima(izrazi, [&](int red, const Recordset& rs, int i) {
    if (!povezana) mesta = nadjiPolja(rs);
    povezana = true;
    vrednosti[static_cast<size_t>(red)] = vrednostIz(rs, i, kolona, mesta);
  });
  return vrednosti;
}

std::optional<Money> LinijeObracunaModel::brojVrednosti(const QVariant& v, int kolona) const {
  if (!numericka(kolona) || !v.isValid() || v.isNull()) return std::nullopt;
  return Money::fromVariant(v);
}

std::optional<Money> LinijeObracunaModel::broj(int red, int kolona) const {
  if (!numericka(kolona)) return std::nullopt;
  return brojVrednosti(vrednost(red, kolona), kolona);
}

int LinijeObracunaModel::najviseZnakova(int kolona) {
  if (kolona == 1) return 4;
  if (kolona >= kPrvaKolonaSati && kolona <= kPoslednjaKolonaSati) return kNajviseZnakovaSati;
  return 0;
}

QString LinijeObracunaModel::tekst(const QVariant& v, int kolona) const {
  if (!v.isValid() || v.isNull()) return {};
  if (daNe(kolona)) return FormatPrograma::daNe(v.toInt() != 0 || v.toBool());
  const KolonaLinije& k = KoloneLinija()[static_cast<size_t>(kolona)];
  // Made into a string only where a format is applied: most cells need none.
  const QLatin1StringView format(k.format);
  // A yes/no field comes as a truth value or, from the embedded file, as its text.
  if (v.metaType().id() == QMetaType::Bool) return FormatPrograma::daNe(v.toBool());
  if (v.metaType().id() == QMetaType::QString) {
    const QString& t = *static_cast<const QString*>(v.constData());
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"false", Qt::CaseInsensitive) == 0)
      return FormatPrograma::daNe(v.toBool());
  }
  if (!numericka(kolona)) return formatirajVrednost(v, QString(format));
  const std::optional<Money> m = Money::fromVariant(v);
  if (!m) return v.toString();
  QString t;
  tekstBroja(*m, kolona, t);
  return t;
}

namespace {

/// How a number of a column is shown, from the column's format, read once
/// for every column rather than for every cell.
struct PrikazBroja {
  enum class Vrsta { Iznos, BezNula, PoFormatu } vrsta;
  FormatPolja format;
};

const std::vector<PrikazBroja>& PrikaziBrojeva() {
  static const std::vector<PrikazBroja> prikazi = [] {
    std::vector<PrikazBroja> p;
    for (const KolonaLinije& k : KoloneLinija()) {
      const QLatin1StringView format(k.format);
      // Amounts show as the prints show them, with the point between
      // thousands; the column's own format stays what exports are given.
      // Without a format a number shows its significant decimals only (176, 8,5).
      if (format == QLatin1StringView("0.00") || (format.isEmpty() && k.iznos))
        p.push_back({PrikazBroja::Vrsta::Iznos, FormatPolja()});
      else if (format.isEmpty())
        p.push_back({PrikazBroja::Vrsta::BezNula, FormatPolja()});
      else
        p.push_back({PrikazBroja::Vrsta::PoFormatu, FormatPolja(QString(format))});
    }
    return p;
  }();
  return prikazi;
}

}  // namespace

void LinijeObracunaModel::tekstBroja(Money broj, int kolona, QString& tekst) {
  const PrikazBroja& p = PrikaziBrojeva()[static_cast<size_t>(kolona)];
  switch (p.vrsta) {
    case PrikazBroja::Vrsta::Iznos:
      FormatPrograma::iznos(broj, 2, true, tekst);
      return;
    case PrikazBroja::Vrsta::BezNula:
      FormatPrograma::iznosBezNula(broj, tekst);
      return;
    case PrikazBroja::Vrsta::PoFormatu:
      if (!p.format.tekstIznosa(broj, tekst)) tekst = p.format.tekst(QVariant::fromValue(broj));
      return;
  }
}

bool LinijeObracunaModel::tekstIzLinije(int red, int kolona, QString& tekst) const {
  if (kolona == kKolonaPorezZaUplatu || daNe(kolona)) return false;
  const int polje = m_polja.kolone[static_cast<size_t>(kolona)];
  if (polje < 0) return false;
  int i = -1;
  const Recordset* rs = gdeJeLinija(red, i);
  if (rs == nullptr) return false;
  if (numericka(kolona)) {
    // A number kept as its digits or its double is the amount
    // Money::fromVariant reads from its variant.
    const std::optional<Money> broj = rs->amountAt(i, polje);
    if (!broj) return false;
    tekstBroja(*broj, kolona, tekst);
    return true;
  }
  // A text without a format shows as it is kept, unless it reads as a truth value.
  if (*KoloneLinija()[static_cast<size_t>(kolona)].format != '\0') return false;
  return rs->textAt(i, polje, tekst) && tekst.compare(u"true", Qt::CaseInsensitive) != 0 &&
         tekst.compare(u"false", Qt::CaseInsensitive) != 0;
}

QString LinijeObracunaModel::kljucLinije(int red) const {
  if (red < 0 || red >= rowCount()) return {};
  return QString::number(m_broj) + u'/' + sifra(red).trimmed();
}

QVariant LinijeObracunaModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int kolona = index.column();
  if (!m_nesacuvane.prazno()) {
    if (const std::optional<QVariant> nesacuvano = m_nesacuvane.podatak(kljucLinije(index.row()), kolona, role))
      return *nesacuvano;
  }
  switch (role) {
    case Qt::DisplayRole:
      // Written from the line's stored value into the model's own text and
      // shared with the view: once the view has let go of it, the next cell
      // takes the same memory instead of a fresh text of its own.
      if (tekstIzLinije(index.row(), kolona, m_tekstCelije)) return QVariant(m_tekstCelije);
      return tekst(vrednost(index.row(), kolona), kolona);
    case Qt::EditRole: {
      const QVariant v = vrednost(index.row(), kolona);
      const QString prikaz = tekst(v, kolona);
      // Where the column's format shows a number rounded (hours off work
      // shown in whole hours), the editor starts from the number itself, so
      // that a cell passed through unchanged keeps what it holds.
      if (!numericka(kolona)) return prikaz;
      const std::optional<Money> broj = Money::fromVariant(v);
      if (!broj || procitajBroj(prikaz) == broj) return prikaz;
      return FormatPrograma::iznosBezNula(*broj);
    }
    case Qt::TextAlignmentRole:
      return numericka(kolona) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
      return {};
  }
}

QVariant LinijeObracunaModel::headerData(int section, Qt::Orientation orientation, int role) const {
  const bool nasa = role == Qt::DisplayRole || role == kUlogaFormataBroja;
  if (orientation != Qt::Horizontal || !nasa || section < 0 || section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  const KolonaLinije& k = KoloneLinija()[static_cast<size_t>(section)];
  if (role == kUlogaFormataBroja) return k.format != nullptr ? QString::fromLatin1(k.format) : QString();
  return QString::fromUtf8(k.naslov);
}

QMetaType LinijeObracunaModel::tipPolja(int kolona) const {
  if (kolona < 0 || static_cast<size_t>(kolona) >= m_polja.kolone.size() ||
      m_polja.kolone[static_cast<size_t>(kolona)] < 0)
    return QMetaType();
  return oblik().fieldType(m_polja.kolone[static_cast<size_t>(kolona)]);
}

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
        return greska(QString::fromUtf8(kGreskaTipa));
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

std::optional<Money> TacanZbirServera(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return Money();
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    // The PostgreSQL driver hands a bigint that is not negative as unsigned.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return Money::fromVariant(v);
    case QMetaType::QString: {
      const QString t = v.toString();
      if (t.contains(u'e', Qt::CaseInsensitive)) return std::nullopt;
      const qsizetype tacka = t.indexOf(u'.');
      if (tacka >= 0 && t.size() - tacka - 1 > Money::kDecimals) return std::nullopt;
      return Money::parse(t);
    }
    default:
      return std::nullopt;
  }
}

bool LinijeObracunaModel::saberiUBazi(std::vector<std::optional<Money>>& zbirovi, std::optional<Money>* zaUplatu,
                                      std::vector<bool>& tacne) const {
  tacne.assign(zbirovi.size(), false);
  if (m_konekcija == nullptr || !oblik().isOpen()) return false;
  // Each field once, under a name of its own in the lines read.
  QStringList polja;
  const auto mesto = [&](const QString& polje) {
    for (qsizetype i = 0; i < polja.size(); ++i)
      if (polja[i].compare(polje, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    polja << polje;
    return static_cast<int>(polja.size() - 1);
  };
  std::vector<int> poljeKolone(zbirovi.size(), -1);
  for (size_t c = 0; c < zbirovi.size(); ++c)
    if (zbirovi[c] && KoloneLinija()[c].polje != nullptr)
      poljeKolone[c] = mesto(QLatin1String(KoloneLinija()[c].polje));
  const bool porez = zaUplatu != nullptr && m_polja.porez >= 0;
  const int mestoPoreza = porez ? mesto(oblik().fieldName(m_polja.porez)) : -1;
  const int mestoUplacenog = porez && m_polja.uplacenPorez >= 0 ? mesto(oblik().fieldName(m_polja.uplacenPorez)) : -1;
  if (polja.isEmpty()) return false;

  std::vector<std::optional<Money>> poPoljima(static_cast<size_t>(polja.size()));
  std::optional<Money> porezZaUplatu;
  const bool uredu = m_konekcija->kind() == DbKind::Embedded
                         ? saberiRedove(polja, mestoPoreza, mestoUplacenog, poPoljima, porezZaUplatu)
                         : saberiGrupisano(polja, mestoPoreza, mestoUplacenog, poPoljima, porezZaUplatu);
  if (!uredu) return false;
  for (size_t c = 0; c < zbirovi.size(); ++c) {
    if (poljeKolone[c] < 0 || !poPoljima[static_cast<size_t>(poljeKolone[c])]) continue;
    zbirovi[c] = poPoljima[static_cast<size_t>(poljeKolone[c])];
    tacne[c] = true;
  }
  if (porezZaUplatu) {
    *zaUplatu = porezZaUplatu;
    tacne[kKolonaPorezZaUplatu] = true;
  }
  return true;
}

bool LinijeObracunaModel::saberiGrupisano(const QStringList& polja, int mestoPoreza, int mestoUplacenog,
                                          std::vector<std::optional<Money>>& poPoljima,
                                          std::optional<Money>& zaUplatu) const {
  QStringList zbir{QStringLiteral("COUNT(*)")};
  for (const QString& polje : polja) zbir << QStringLiteral("SUM(Obracun.%1)").arg(polje);
  // The tax to pay of a line is its tax less the tax paid rounded to the cent
  // half to even: the lines' differences rounded half away from zero, less a
  // cent by its sign for each difference half a cent off an even cent.
  if (mestoPoreza >= 0) {
    const QString razlika =
        QStringLiteral("(CAST(COALESCE(Obracun.%1, 0) AS NUMERIC) - CAST(COALESCE(%2, 0) AS NUMERIC))")
            .arg(polja[mestoPoreza],
                 mestoUplacenog >= 0 ? QStringLiteral("Obracun.") + polja[mestoUplacenog] : QStringLiteral("0"));
    zbir << QStringLiteral("SUM(ROUND(%1, 2))").arg(razlika)
         << QStringLiteral("SUM(SIGN(%1)) FILTER (WHERE MOD(%1, 0.02) IN (0.005, -0.005))").arg(razlika);
  }
  // One row: a plain statement, which the server may share among its
  // workers, where a cursor's is run by one.
  QSqlQuery r;
  if (!m_konekcija->run(
          r, QStringLiteral("SELECT %1 FROM Obracun WHERE Obracun.Broj = ?").arg(zbir.join(QStringLiteral(", "))),
          {m_broj}) ||
      !r.next())
    return false;
  // Lines added or deleted on another workstation meanwhile: the lines shown are summed one by one.
  if (r.value(0).toLongLong() != m_brojLinija) return false;
  for (qsizetype i = 0; i < polja.size(); ++i)
    poPoljima[static_cast<size_t>(i)] = TacanZbirServera(r.value(1 + static_cast<int>(i)));
  // The decimals summed are sure only where the tax and the tax paid are.
  if (mestoPoreza < 0 || !poPoljima[static_cast<size_t>(mestoPoreza)] ||
      (mestoUplacenog >= 0 && !poPoljima[static_cast<size_t>(mestoUplacenog)]))
    return true;
  const int prvi = 1 + static_cast<int>(polja.size());
  const std::optional<Money> zaokruzeni = TacanZbirServera(r.value(prvi));
  const std::optional<Money> polovine = TacanZbirServera(r.value(prvi + 1));
  if (zaokruzeni && polovine) zaUplatu = *zaokruzeni - Money::fromRaw(polovine->raw() / 100);
  return true;
}

bool LinijeObracunaModel::saberiRedove(const QStringList& polja, int mestoPoreza, int mestoUplacenog,
                                       std::vector<std::optional<Money>>& poPoljima,
                                       std::optional<Money>& zaUplatu) const {
  // The file keeps amounts as doubles (or whole numbers, or text), which
  // Money reads through their shortest text and no SUM of SQL matches: the
  // run's lines are read once, without order, and added as Money.
  RowReader r;
  if (!r.open(*m_konekcija,
              QStringLiteral("SELECT Obracun.%1 FROM Obracun WHERE Obracun.Broj = ?")
                  .arg(polja.join(QStringLiteral(", Obracun."))),
              {m_broj}))
    return false;
  const size_t poljaBroj = static_cast<size_t>(polja.size());
  std::vector<Money> zbirovi(poljaBroj);
  Money porez;
  int linija = 0;
  while (r.next()) {
    ++linija;
    for (size_t i = 0; i < poljaBroj; ++i)
      if (const std::optional<Money> m = r.amount(static_cast<int>(i))) zbirovi[i] += *m;
    if (mestoPoreza >= 0)
      porez += PorezZaUplatu(r.amount(mestoPoreza), mestoUplacenog >= 0 ? r.amount(mestoUplacenog) : std::nullopt);
  }
  // Lines added or deleted on another workstation meanwhile: the lines shown are summed one by one.
  if (r.failed() || linija != m_brojLinija) return false;
  for (size_t i = 0; i < poljaBroj; ++i) poPoljima[i] = zbirovi[i];
  if (mestoPoreza >= 0) zaUplatu = porez;
  return true;
}

QString LinijeObracunaModel::zbir(int kolona) const {
  return m_zbirovi.value(kolona);
}

void LinijeObracunaModel::ObrisiZbirove() {
  m_zbirovi = QStringList(static_cast<int>(KoloneLinija().size()), QString());
  emit zbiroviPromenjeni();
}

void LinijeObracunaModel::SaberiKoloneObracuna() {
  if (rowCount() == 0) return;
  const int kolona = columnCount();
  // A column counts when it is a number of the database or the computed tax
  // to pay; a column without a field starts empty, text columns keep theirs.
  std::vector<std::optional<Money>> zbirovi(static_cast<size_t>(kolona));
  bool ima = false;
  for (int c = 0; c < kolona; ++c) {
    const bool bezPolja = m_polja.kolone[static_cast<size_t>(c)] < 0;
    if (bezPolja) m_zbirovi[c].clear();
    if (!bezPolja && numericka(c)) {
      zbirovi[static_cast<size_t>(c)] = Money();
      m_zbirovi[c] = tekst(QVariant::fromValue(Money()), c);
      ima = true;
    }
  }
  const bool saberi = ima && (rowCount() <= kSumiranjeBezPitanja ||
                              m_okruzenje.pitanja.pitaj(QString::fromLatin1(kPitanjeSumiranja), vbYesNo + vbQuestion,
                                                        QStringLiteral("Sumiranje"), QString()) == vbYes);
  if (saberi) {
    std::optional<Money> zaUplatu;
    const auto dodaj = [&](const auto& vrednostKolone) {
      for (int c = 0; c < kolona; ++c) {
        std::optional<Money>& z = c == kKolonaPorezZaUplatu ? zaUplatu : zbirovi[static_cast<size_t>(c)];
        if (c != kKolonaPorezZaUplatu && !z) continue;
        if (const std::optional<Money> v = brojVrednosti(vrednostKolone(c), c)) z = z.value_or(Money()) + *v;
      }
    };
    std::vector<bool> tacne;
    if (m_rs.isOpen()) {
      for (int red = 0; red < rowCount(); ++red) dodaj([&](int c) { return vrednostIz(m_rs, red, c, m_polja); });
    } else if (!saberiUBazi(zbirovi, &zaUplatu, tacne)) {
      // The fields of the blocks, by ranges of lines: the lines summed are let go.
      citajPoOpsezima(m_izrazi, [&](int, const Recordset& rs, int i) {
        dodaj([&](int c) { return vrednostIz(rs, i, c, m_polja); });
      });
    } else {
      // A column the grouped query could not sum to the ten-thousandth is
      // added line by line, read alone.
      for (int c = 0; c < kolona; ++c) {
        std::optional<Money>& z = c == kKolonaPorezZaUplatu ? zaUplatu : zbirovi[static_cast<size_t>(c)];
        const bool bezZbira = c == kKolonaPorezZaUplatu ? m_polja.porez < 0 : !z;
        if (tacne[static_cast<size_t>(c)] || bezZbira) continue;
        for (const QVariant& v : vrednostiKolone(c))
          if (const std::optional<Money> m = brojVrednosti(v, c)) z = z.value_or(Money()) + *m;
      }
    }
    for (int c = 0; c < kolona; ++c) {
      const std::optional<Money>& z = c == kKolonaPorezZaUplatu ? zaUplatu : zbirovi[static_cast<size_t>(c)];
      if (z) m_zbirovi[c] = tekst(QVariant::fromValue(*z), c);
    }
  }
  emit zbiroviPromenjeni();
}

}  // namespace orsek

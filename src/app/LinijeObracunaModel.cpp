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
#include "presentation/export/IzvozTabele.h"
#include "presentation/grid/UnosDaNe.h"
#include "presentation/report/FormatVrednosti.h"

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

/// The lines query of a run with the grid's columns only: those of its
/// fields that the table `kolone` lists has, and the name.
QString UpitKolonaGrida(const QStringList& kolone) {
  QStringList polja;
  for (const KolonaLinije& k : KoloneLinija()) {
    if (k.polje == nullptr) continue;
    const QString polje = QStringLiteral("Obracun.") + QLatin1String(k.polje);
    if (kolone.contains(QLatin1String(k.polje), Qt::CaseInsensitive) && !polja.contains(polje)) polja << polje;
  }
  polja << QLatin1String(kImeRadnika);
  return QStringLiteral("SELECT ") + polja.join(QStringLiteral(", ")) + QLatin1String(kLinijeObracuna) +
         QLatin1String(kPoRadnicima);
}

}  // namespace

QString UpitLinijaObracuna() {
  return SveKoloneLinija() + QLatin1String(kPoRadnicima);
}

QString UpitLinijeObracuna() {
  return SveKoloneLinija() + QStringLiteral(" AND Obracun.Radnik = ?");
}

namespace {

constexpr int kPrvaKolonaSati = 5;
constexpr int kPoslednjaKolonaSati = 10;  // hours columns 6 to 10 may be emptied

// Amounts paid out of the net: they reach the payment orders and the bank in
// whole cents, so they are kept in whole cents.
bool jePlacenIznos(const KolonaLinije& kolona) {
  return kolona.polje != nullptr && (qstrcmp(kolona.polje, "Obustave") == 0 || qstrcmp(kolona.polje, "Sindikat") == 0);
}

bool jeKolonaSati(const KolonaLinije& kolona) {
  return kolona.polje != nullptr && QLatin1String(kolona.polje).endsWith(QLatin1String("Sati"));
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

LinijeObracunaModel::LinijeObracunaModel(OkruzenjeObracuna okruzenje, QObject* parent)
    : QAbstractTableModel(parent), m_okruzenje(okruzenje) {
  ObrisiZbirove();
}

bool LinijeObracunaModel::otvori(Connection& konekcija, int broj, int isplata) {
  // Whole lines a command asked for are read whole again while the run is
  // the same one: the command may still hold them.
  const bool cele = m_rs.isOpen() && broj == m_broj && &konekcija == m_konekcija;
  beginResetModel();
  m_rs.close();
  m_prikaz.close();
  m_konekcija = &konekcija;
  m_broj = broj;
  m_isplata = isplata;
  m_poslednjiRed = -1;
  bool ok = false;
  if (cele) {
    ok = procitajCele(m_rs);
  } else {
    const QStringList kolone = tableColumns(konekcija, QStringLiteral("Obracun"));
    ok = !kolone.isEmpty() && m_prikaz.open(konekcija, UpitKolonaGrida(kolone), {broj});
    // What the grid holds changes only by the edits it writes itself.
    m_prikaz.setConnection(nullptr);
  }
  poveziPolja(izvor());
  if (ok) {
    // The special groups' employer rates are read once per run, not per edit.
    m_stopeBolovanja = {};
    UcitajStopeBolovanja(konekcija, m_stopeBolovanja);
  }
  endResetModel();
  ObrisiZbirove();
  return ok;
}

bool LinijeObracunaModel::procitajCele(Recordset& rs) const {
  if (m_konekcija == nullptr || !rs.open(*m_konekcija, UpitLinijaObracuna(), {m_broj})) return false;
  rs.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  return true;
}

void LinijeObracunaModel::poveziPolja(const Recordset& rs) {
  m_polja.assign(KoloneLinija().size(), -1);
  m_numericka.assign(KoloneLinija().size(), false);
  m_daNe.assign(KoloneLinija().size(), false);
  m_poljeRadnik = m_porez = m_uplacenPorez = -1;
  if (!rs.isOpen()) return;
  // A yes/no field is a truth value on the server and a whole number in
  // the embedded file: only the table's definition tells it from a count.
  static const QStringList logicka = LogickaPolja(&SqlTabeleObracun);
  for (size_t i = 0; i < KoloneLinija().size(); ++i) {
    const char* polje = KoloneLinija()[i].polje;
    if (polje == nullptr) continue;
    m_polja[i] = rs.fieldIndex(QString::fromLatin1(polje));
    if (m_polja[i] < 0) continue;
    m_daNe[i] = logicka.contains(QLatin1String(polje), Qt::CaseInsensitive);
    m_numericka[i] = !m_daNe[i] && JeNumerickoPolje(adoTip(rs.fieldType(m_polja[i])));
  }
  m_poljeRadnik = rs.fieldIndex(u"Radnik");
  m_porez = rs.fieldIndex(u"Porez");
  m_uplacenPorez = rs.fieldIndex(u"UPlacenPorez");
  m_numericka[kKolonaPorezZaUplatu] = true;
}

Recordset& LinijeObracunaModel::rsObracun() {
  if (m_rs.isOpen() || !m_prikaz.isOpen() || m_konekcija == nullptr) return m_rs;
  Recordset sve;
  if (!procitajCele(sve)) return m_rs;
  // Lines added or deleted on another workstation meanwhile move the rows.
  const bool isteLinije = sve.recordCount() == m_prikaz.recordCount();
  if (!isteLinije) beginResetModel();
  m_rs = std::move(sve);
  m_prikaz.close();
  poveziPolja(m_rs);
  if (m_poslednjiRed >= 0) m_rs.moveTo(m_poslednjiRed);
  if (!isteLinije)
    endResetModel();
  else if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  return m_rs;
}

void LinijeObracunaModel::zatvori() {
  beginResetModel();
  if (m_rs.editMode() != EditMode::None) m_rs.cancelUpdate();
  m_rs.close();
  m_prikaz.close();
  m_konekcija = nullptr;
  m_broj = 0;
  m_poslednjiRed = -1;
  endResetModel();
  ObrisiZbirove();
}

void LinijeObracunaModel::postaviSamoCitanje(bool samoCitanje) {
  m_samoCitanje = samoCitanje;
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int LinijeObracunaModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !izvor().isOpen() ? 0 : izvor().recordCount();
}

int LinijeObracunaModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(KoloneLinija().size());
}

QVariant LinijeObracunaModel::vrednost(int red, int kolona) const {
  const Recordset& rs = izvor();
  if (!rs.isOpen() || red < 0 || red >= rs.recordCount()) return {};
  if (kolona == kKolonaPorezZaUplatu) {
    if (m_porez < 0) return {};
    const RecordView v(rs, red);
    const Money porez = Money::fromVariant(v.value(m_porez)).value_or(Money());
    const Money uplacen = m_uplacenPorez < 0 ? Money() : Money::fromVariant(v.value(m_uplacenPorez)).value_or(Money());
    return QVariant::fromValue((porez - uplacen).rounded(2));
  }
  const int polje = m_polja.at(static_cast<size_t>(kolona));
  if (polje < 0) return {};
  return RecordView(rs, red).value(polje);
}

std::optional<Money> LinijeObracunaModel::broj(int red, int kolona) const {
  if (!numericka(kolona)) return std::nullopt;
  const QVariant v = vrednost(red, kolona);
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return Money::fromVariant(v);
}

bool LinijeObracunaModel::daNe(int kolona) const {
  return kolona >= 0 && static_cast<size_t>(kolona) < m_daNe.size() && m_daNe[static_cast<size_t>(kolona)];
}

bool LinijeObracunaModel::numericka(int kolona) const {
  return kolona >= 0 && static_cast<size_t>(kolona) < m_numericka.size() && m_numericka[static_cast<size_t>(kolona)];
}

int LinijeObracunaModel::najviseZnakova(int kolona) {
  if (kolona == 1) return 4;
  if (kolona >= kPrvaKolonaSati && kolona <= kPoslednjaKolonaSati) return kNajviseZnakovaSati;
  return 0;
}

QString LinijeObracunaModel::tekst(const QVariant& v, int kolona) const {
  if (!v.isValid() || v.isNull()) return {};
  if (daNe(kolona)) return FormatPrograma::daNe(v.toInt() != 0 || v.toBool());
  const QString format = QString::fromLatin1(KoloneLinija()[static_cast<size_t>(kolona)].format);
  // A yes/no field comes as a truth value or, from the embedded file, as its text.
  if (v.metaType().id() == QMetaType::Bool || v.toString().compare(u"true", Qt::CaseInsensitive) == 0 ||
      v.toString().compare(u"false", Qt::CaseInsensitive) == 0)
    return FormatPrograma::daNe(v.toBool());
  if (!numericka(kolona)) return formatirajVrednost(v, format);
  const std::optional<Money> m = Money::fromVariant(v);
  if (!m) return v.toString();
  // Amounts show as the prints show them, with the point between thousands;
  // the column's own format stays what exports are given.
  if (format == u"0.00" || (format.isEmpty() && KoloneLinija()[static_cast<size_t>(kolona)].iznos))
    return formatirajVrednost(QVariant::fromValue(*m), QStringLiteral("#,##0.00"));
  if (!format.isEmpty()) return formatirajVrednost(QVariant::fromValue(*m), format);
  // Without a format a number shows its significant decimals only (176, 8,5).
  return FormatPrograma::iznosBezNula(*m);
}

QString LinijeObracunaModel::kljucLinije(int red) const {
  if (m_poljeRadnik < 0 || red < 0 || red >= rowCount()) return {};
  return QString::number(m_broj) + u'/' + RecordView(izvor(), red).value(m_poljeRadnik).toString().trimmed();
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

Qt::ItemFlags LinijeObracunaModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (!index.isValid() || m_samoCitanje) return f;
  const KolonaLinije& k = KoloneLinija()[static_cast<size_t>(index.column())];
  // The employee part is locked; so are the computed column and fields the run lines lack.
  if (k.deo == DeoGrida::Radnik || k.deo == DeoGrida::Oba || m_polja[static_cast<size_t>(index.column())] < 0) return f;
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
  if (daNe(kolona)) {
    const std::optional<bool> da = ProcitajDaNe(tekstUnosa);
    if (!da) return greska(PorukaDaNe(tekstUnosa));
    nova = VrednostDaNe(*da, izvor().fieldType(m_polja[static_cast<size_t>(kolona)]));
  } else if (numericka(kolona)) {
    if (tekstUnosa.isEmpty()) {
      if (kolona < kPrvaKolonaSati + 1 || kolona > kPoslednjaKolonaSati) return greska(QString::fromUtf8(kGreskaTipa));
      nova = QVariant();  // an emptied hours cell is stored as Null
    } else {
      const std::optional<Money> m = procitajBroj(tekstUnosa);
      if (!m) return greska(QString::fromUtf8(kGreskaTipa));
      if (*m > NajveciIznosLinije() || *m < -NajveciIznosLinije()) {
        m_okruzenje.pitanja.pitaj(PorukaVanOpsegaLinije(tekstUnosa), vbOKOnly + vbExclamation, QString(), QString());
        return false;
      }
      nova = QVariant::fromValue(jePlacenIznos(k) ? m->rounded(2) : *m);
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
  JaviUpozorenjaObracuna(m_okruzenje.pitanja, upozorenja);
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

Recordset* LinijeObracunaModel::celaLinija(int red, Recordset& jedna) {
  if (red < 0 || red >= rowCount() || m_konekcija == nullptr) return nullptr;
  m_poslednjiRed = red;
  if (m_rs.isOpen()) return m_rs.moveTo(red) && m_rs.connection() != nullptr ? &m_rs : nullptr;
  const QVariant radnik = RecordView(m_prikaz, red).value(m_poljeRadnik);
  if (!jedna.open(*m_konekcija, UpitLinijeObracuna(), {m_broj, radnik}) || jedna.recordCount() != 1) return nullptr;
  jedna.setUpdateTarget(QStringLiteral("Obracun"), {QStringLiteral("Broj"), QStringLiteral("Radnik")});
  return &jedna;
}

void LinijeObracunaModel::prepisiLiniju(int red, const Recordset& linija) {
  if (&linija == &m_rs || !m_prikaz.moveTo(red)) return;
  for (int i = 0; i < m_prikaz.fieldCount(); ++i)
    m_prikaz.setValue(m_prikaz.fieldName(i), linija.value(m_prikaz.fieldName(i)));
  m_prikaz.update();
}

bool LinijeObracunaModel::preracunaj(Recordset& linija, bool izSati, const Stope& stope, QStringList& upozorenja) {
  const KontekstObracuna kontekst{stope,        m_okruzenje.podesavanja, m_okruzenje.tekuci, m_isplata,
                                  gRadnaGodina, m_stopeBolovanja};
  const TekuciObracun& t = m_okruzenje.tekuci;
  const ZaglavljeObracuna zaglavlje{t.gTekucaOsnovica, t.gTekuciTopliObrok, t.gTekuciFond};
  const bool obracunata = PreracunajLiniju(linija, izSati, kontekst, zaglavlje, m_okruzenje.podesavanja, &upozorenja);
  if (linija.editMode() != EditMode::None) linija.cancelUpdate();
  if (!obracunata) upozorenja.clear();
  return obracunata;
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
    const bool bezPolja = m_polja[static_cast<size_t>(c)] < 0;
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
    for (int red = 0; red < rowCount(); ++red) {
      for (int c = 0; c < kolona; ++c) {
        std::optional<Money>& z = c == kKolonaPorezZaUplatu ? zaUplatu : zbirovi[static_cast<size_t>(c)];
        if (c != kKolonaPorezZaUplatu && !z) continue;
        if (const std::optional<Money> v = broj(red, c)) z = z.value_or(Money()) + *v;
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

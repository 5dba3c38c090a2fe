#include "app/PodaciObracuna.h"
#include "foundation/FormatPrograma.h"
#include "foundation/RazlogBezUpisa.h"

#include "app/MesecniObrasci.h"
#include "app/NadogradnjaPodataka.h"
#include "app/PitanjaGlavnogProzora.h"
#include "app/PoljaZaglavlja.h"
#include "app/SastavBaze.h"
#include "calculation/NovoZaglavlje.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/StopePoGodinama.h"
#include "database/PraznaBaza.h"
#include "dialogs/FormHelpers.h"
#include "foundation/Connection.h"
#include "foundation/ConnectionString.h"
#include "foundation/ErrorReport.h"
#include "foundation/JednoCitanjeSeme.h"
#include "foundation/Money.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/SqlDialect.h"
#include "foundation/Transaction.h"
#include "presentation/report/FormatVrednosti.h"
#include "recap/DoprinosiZaOsnovIsplate.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <optional>

namespace orsek {

namespace {

const char* kolonaPolja(int indeks) {
  return PoljaZaglavlja().at(static_cast<size_t>(indeks)).kolona;
}

/// A date typed into a header box: day, month and year with '.', '/' or '-'
/// between them (a two-digit year is of this century), or the ISO form.
std::optional<QDate> procitajDatum(const QString& tekst) {
  static const QRegularExpression oblik(QStringLiteral(R"(^(\d{1,2})[./-](\d{1,2})[./-](\d{2}|\d{4})\.?$)"));
  const QRegularExpressionMatch m = oblik.match(tekst.trimmed());
  if (m.hasMatch()) {
    int godina = m.captured(3).toInt();
    if (m.captured(3).size() == 2) godina += 2000;
    const QDate d(godina, m.captured(2).toInt(), m.captured(1).toInt());
    if (d.isValid()) return d;
    return std::nullopt;
  }
  if (tekst.trimmed().isEmpty()) return std::nullopt;
  return kaoDatum(tekst.trimmed());
}

/// The opening's answers, passed on; a failure whose cause lies outside the
/// program, handed by a step, is held back (and logged), so that the opening
/// tells it once, in its own sentence, where it stops. One held back and not
/// told by then is passed on when the opening ends.
class RekaoOtvaranja : public ProsledjenaPitanja {
 public:
  using ProsledjenaPitanja::ProsledjenaPitanja;
  ~RekaoOtvaranja() override {
    if (m_zadrzana) ProsledjenaPitanja::prijavi(*m_zadrzana);
  }
  RekaoOtvaranja(const RekaoOtvaranja&) = delete;
  RekaoOtvaranja& operator=(const RekaoOtvaranja&) = delete;
  void prijavi(const GreskaPostupka& greska) override {
    if (greska.spoljni.isEmpty()) return ProsledjenaPitanja::prijavi(greska);
    ZabeleziGresku(greska);
    m_zadrzana = greska;
  }
  /// The failure held back is told by the caller now.
  void ispricano() { m_zadrzana.reset(); }

 private:
  std::optional<GreskaPostupka> m_zadrzana;
};

/// Where the company file of `konekcija` lies, for a disk that is full:
/// its folder and the disk it is on. Empty for a server database.
QString mestoFajla(const Connection& konekcija) {
  if (konekcija.kind() != DbKind::Embedded) return {};
  const QString folder = QFileInfo(ConnectionString(konekcija.connectionString()).dataSource()).absolutePath();
  return QStringLiteral("\nBaza podataka je u folderu %1, na disku %2.")
      .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(QStorageInfo(folder).rootPath()));
}

bool logicka(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return false;
  if (const std::optional<Money> m = Money::fromVariant(v)) return !m->isZero();
  return v.toBool();
}

}  // namespace

void UpisiZaglavlje(const Recordset& rs0, TekuciObracun& t) {
  const bool dodavanje = rs0.editMode() == EditMode::Add;
  t.gTekuciBroj = dodavanje || rs0.isNull(u"Broj") ? 0 : rs0.integer(u"Broj");
  t.gTekucaGodina = rs0.text(u"Godina");
  t.gTekuciMesec = rs0.text(u"Mesec");
  t.gTekuciUGodini = rs0.text(u"UGodini");
  t.gTekuciUMesecu = rs0.text(u"UMesecu");
  if (!rs0.isNull(u"Osnovica")) t.gTekucaOsnovica = rs0.money(u"Osnovica");
  t.gTekuciStazDodajOsnov = rs0.hasField(u"StazDodajOsnov") && logicka(rs0.value(u"StazDodajOsnov"));
  t.gTekuciTopliObrok = rs0.money(u"TopliObrok");
  t.gTekuciFond = rs0.isNull(u"Fond") ? std::int16_t{176} : static_cast<std::int16_t>(rs0.integer(u"Fond"));
  t.gTekucaIsplata = rs0.isNull(u"Isplata") ? std::uint8_t{1} : static_cast<std::uint8_t>(rs0.integer(u"Isplata"));
}

PodaciObracuna::PodaciObracuna(OkruzenjeObracuna okruzenje, QObject* parent)
    : QObject(parent),
      doprinosiZaOsnovIsplate(&DoprinosiZaOsnovIsplate),
      m_okruzenje(okruzenje),
      m_linije(okruzenje, this) {
  // After the grid's edit has returned: the model is not reset under its editor.
  connect(
      &m_linije, &LinijeObracunaModel::obracunPromenjenDrugde, this, [this] { ponovoOtvoriZaglavlja(m_broj); },
      Qt::QueuedConnection);
}

PodaciObracuna::~PodaciObracuna() = default;

bool PodaciObracuna::OtvoriPodatkeObracuna(Connection& konekcija) {
  zatvori();
  m_konekcija = &konekcija;
  RekaoOtvaranja rekao(&m_okruzenje.pitanja);
  auto neuspeh = [this, &konekcija, &rekao] {
    const QString spoljni = PorukaSpoljnogNeuspeha(konekcija);
    if (spoljni.isEmpty()) {
      m_okruzenje.pitanja.pitaj(QString::fromLatin1(kGreskaOtvaranja), vbOKOnly, QString(), QString());
      return false;
    }
    // A cause outside the program (a damaged file, a full disk, the server)
    // is told once, in its own sentence, a full disk naming where the file lies.
    rekao.ispricano();
    const QString gde = spoljni == QString::fromUtf8(kDiskPun) ? mestoFajla(konekcija) : QString();
    m_okruzenje.pitanja.pitaj(PorukaGreskeKomande(konekcija) + gde, vbOKOnly + vbExclamation, QString(), QString());
    return false;
  };
  // A file that cannot take a write now is not upgraded half way: the user
  // reads why, and F5 opens the data once it can.
  if (const QString bezUpisa = RazlogBezUpisa(konekcija); !bezUpisa.isEmpty()) {
    m_okruzenje.pitanja.pitaj(bezUpisa, vbOKOnly + vbExclamation, QString(), QString());
    return false;
  }
  // The upgrades' checks and the lines grid ask which tables there are and
  // what columns they have: each is read once, and again after a statement
  // that may change a table or when a table looked for is missing.
  const JednoCitanjeSeme jednoCitanje;
  if (!PripremiZaOtvaranje({konekcija, m_okruzenje.podesavanja, rekao, doprinosiZaOsnovIsplate})) return neuspeh();
  if (!m_rs0.open(konekcija, QStringLiteral("SELECT * FROM Obracun0 ORDER BY Broj"))) return neuspeh();
  m_rs0.setUpdateTarget(QStringLiteral("Obracun0"), {QStringLiteral("Broj")});

  if (m_rs0.recordCount() == 0) {
    m_okruzenje.tekuci.gTekuciBroj = 0;
    rs0_MoveComplete();
    m_okruzenje.pitanja.pitaj(QString::fromUtf8(kNemaObracuna), vbOKOnly + vbInformation, QString(), QString());
  } else {
    m_rs0.moveLast();
    rs0_MoveComplete();
  }
  // The rates are made again from the data just opened; a failed load has
  // told the user, and the window opens all the same.
  m_okruzenje.stope.ponisti();
  m_okruzenje.stopeZa(konekcija, m_okruzenje.tekuci);
  return true;
}

void PodaciObracuna::zatvori() {
  m_linije.zatvori();
  m_linije.zaboraviNesacuvane();
  if (m_rs0.editMode() != EditMode::None) m_rs0.cancelUpdate();
  m_rs0.close();
  m_broj = 0;
}

TekuciObracun PodaciObracuna::obracun() const {
  TekuciObracun t = m_okruzenje.tekuci;
  if (m_rs0.isOpen() && !m_rs0.bof() && !m_rs0.eof())
    UpisiZaglavlje(m_rs0, t);
  else
    t.gTekuciBroj = 0;
  return t;
}

StanjeTekucegObracuna PodaciObracuna::stanje() const {
  StanjeTekucegObracuna s;
  s.imaTekuci = m_rs0.isOpen() && !m_rs0.bof() && !m_rs0.eof();
  s.izmena = m_rs0.editMode() != EditMode::None;
  s.dodavanje = m_rs0.editMode() == EditMode::Add;
  s.pre2011 = m_pre2011;
  if (s.imaTekuci) {
    const QVariant zakljucen = m_rs0.value(u"Zakljucen");
    s.zakljucen = logicka(zakljucen);
    s.prikaziZakljucen = s.zakljucen;
  }
  return s;
}

void PodaciObracuna::rs0_MoveComplete(Linije linije) {
  TekuciObracun& t = m_okruzenje.tekuci;
  if (m_rs0.bof() || m_rs0.eof()) {
    // No current header: the run published last stays in the globals.
    m_linije.zatvori();
    emit tekuciPromenjen();
    return;
  }
  UpisiZaglavlje(m_rs0, t);
  m_broj = t.gTekuciBroj;
  m_bBrutoOsnov = m_rs0.hasField(u"BrutoOsnov") && logicka(m_rs0.value(u"BrutoOsnov"));
  m_pre2011 = ZaglavljePre2011(t.gTekucaGodina);

  const bool zadrzi = linije == Linije::Zadrzi && m_linije.otvoren() && m_broj != 0 && m_linije.broj() == m_broj &&
                      m_linije.isplata() == t.gTekucaIsplata;
  // Before the lines are read anew: lines read for a closed run come read-only.
  m_linije.postaviSamoCitanje(stanje().zakljucen);
  if (m_konekcija != nullptr && !zadrzi && !m_linije.otvori(*m_konekcija, m_broj, t.gTekucaIsplata)) {
    // Lines that cannot be read because of the server are not shown as a
    // run without lines without a word.
    if (!PorukaSpoljnogNeuspeha(*m_konekcija).isEmpty())
      m_okruzenje.pitanja.pitaj(PorukaGreskeKomande(*m_konekcija), vbOKOnly, QString(), QString());
  }
  // The lines read again keep the footers of their run (otvori); those kept
  // are summed again, as a command may have changed them.
  if (zadrzi)
    m_linije.osveziZbirove();
  else if (m_konekcija == nullptr)
    m_linije.ObrisiZbirove();
  emit tekuciPromenjen();
}

bool PodaciObracuna::sacuvajZaglavlje() {
  if (m_konekcija == nullptr || m_rs0.editMode() != EditMode::InProgress) return m_rs0.update();
  Connection& k = *m_konekcija;
  const int broj = m_rs0.integer(u"Broj");
  // The month it is stored with: the save itself makes sure it is the one
  // this copy read.
  Transaction transakcija(k);
  Recordset sacuvan;
  if (!transakcija.isActive() ||
      !sacuvan.open(k, QStringLiteral("SELECT UGodini, UMesecu FROM Obracun0 WHERE Broj = ?"), {broj}))
    return false;
  const MesecIsplate bio = sacuvan.eof()
                               ? mesecIsplate()
                               : MesecIsplate{sacuvan.text(u"UGodini").trimmed(), sacuvan.text(u"UMesecu").trimmed()};
  const MesecIsplate novi = mesecIsplate();
  // A run paid out in another month files there: its returns go with it,
  // and a month other runs are still paid in keeps the returns of theirs.
  // Its IOPPD header is dated by the payment date, whatever month it is in.
  return m_rs0.update() &&
         (novi == bio || (PremestiObrasceIsplate(k, broj, bio, novi) && ObnoviObrasceMeseca(k, bio, m_okruzenje))) &&
         PrijemIOPPDPoIsplati(k, broj) && transakcija.commit();
}

bool PodaciObracuna::sacuvajIzmene() {
  if (m_rs0.editMode() == EditMode::None) return true;
  if (sacuvajZaglavlje()) {
    emit izmenaPromenjena();
    return true;
  }
  // Another workstation or the server is told in words, without a number.
  const QString spoljni = m_konekcija != nullptr ? PorukaSpoljnogNeuspeha(*m_konekcija) : QString();
  if (m_konekcija != nullptr)
    m_okruzenje.pitanja.pitaj(PorukaGreskeKomande(*m_konekcija), vbOKOnly, QString(), QString());
  // What the server, a lock or the disk kept from being saved stays typed in
  // the header, as in the lines, until a later save goes through or the user
  // drops it (Esc); a header another workstation changed meanwhile is let go.
  if (spoljni.isEmpty() || spoljni == QString::fromUtf8(kIzmenjenoDrugde) ||
      spoljni == QString::fromUtf8(kIstoUpisanoDrugde))
    m_rs0.cancelUpdate();
  emit izmenaPromenjena();
  return false;
}

bool PodaciObracuna::sacuvanoZaPomeranje() {
  // A header edit the save kept is not left behind by a move to another run.
  return sacuvajIzmene() || m_rs0.editMode() == EditMode::None;
}

void PodaciObracuna::pomeri(void (Recordset::*pomeraj)()) {
  if (!sacuvanoZaPomeranje()) return;
  (m_rs0.*pomeraj)();
  rs0_MoveComplete();
}

void PodaciObracuna::prvi() {
  pomeri(&Recordset::moveFirst);
}
void PodaciObracuna::poslednji() {
  pomeri(&Recordset::moveLast);
}
void PodaciObracuna::sledeci() {
  pomeri(&Recordset::moveNext);
}
void PodaciObracuna::prethodni() {
  pomeri(&Recordset::movePrevious);
}

void PodaciObracuna::osvezi() {
  rs0_MoveComplete();
}

Strelice PodaciObracuna::cmdMove(int indeks) {
  Strelice s;
  if (indeks != 0 && indeks != 1) return m_rs0.isOpen() && m_rs0.recordCount() > 0 ? s : Strelice{false, false};
  const bool nazad = indeks == 0;
  if (!sacuvanoZaPomeranje()) return s;
  // Runs made or deleted on another workstation count in the move.
  const int bilo = m_rs0.recordCount();
  if (m_konekcija != nullptr && m_rs0.editMode() == EditMode::None && !procitajListu()) {
    // The list could not be read (the server is gone): the user reads why,
    // and the run shown stays as it is, lines and all.
    m_okruzenje.pitanja.pitaj(PorukaGreskeKomande(*m_konekcija), vbOKOnly, QString(), QString());
    return s;
  }
  if (!m_rs0.isOpen() || m_rs0.recordCount() == 0) {
    if (bilo > 0) rs0_MoveComplete();
    return {false, false};
  }
  if (nazad ? m_rs0.bof() : m_rs0.eof()) {
    nazad ? m_rs0.moveFirst() : m_rs0.moveLast();
  } else {
    // A step past an end comes back to that end and disables its arrow.
    nazad ? m_rs0.movePrevious() : m_rs0.moveNext();
    if (nazad && m_rs0.bof()) {
      s.nazad = false;
      m_rs0.moveFirst();
    } else if (!nazad && m_rs0.eof()) {
      s.napred = false;
      m_rs0.moveLast();
    }
  }
  rs0_MoveComplete();
  return s;
}

bool PodaciObracuna::nadjiObracun(const QString& godina, const QString& mesec) {
  if (!m_rs0.isOpen()) return false;
  // The search runs on the rows in rs0's own order without moving it.
  int godinaRed = -1;
  for (int red = 0; red < m_rs0.recordCount() && godinaRed < 0; ++red)
    if (RecordView(m_rs0, red).value(u"Godina").toString() == godina) godinaRed = red;
  if (godinaRed < 0) return false;
  int cilj = godinaRed;
  for (int red = godinaRed; red < m_rs0.recordCount(); ++red) {
    if (RecordView(m_rs0, red).value(u"Mesec").toString() == mesec) {
      cilj = red;
      break;
    }
  }
  if (!sacuvanoZaPomeranje()) return false;
  m_rs0.moveTo(cilj);
  rs0_MoveComplete();
  return true;
}

void PodaciObracuna::Esc() {
  if (m_rs0.editMode() == EditMode::None) return;
  const bool dodavanje = m_rs0.editMode() == EditMode::Add;
  m_rs0.cancelUpdate();
  emit izmenaPromenjena();
  if (dodavanje) rs0_MoveComplete();
}

bool PodaciObracuna::ponovoOtvoriZaglavlja(int broj) {
  return procitajZaglavlja(broj, Linije::Otvori);
}

bool PodaciObracuna::procitajListu() {
  if (m_konekcija == nullptr || m_rs0.editMode() != EditMode::None) return false;
  const int tekuci = m_rs0.bof() || m_rs0.eof() ? -1 : m_rs0.integer(u"Broj");
  Recordset procitano;
  if (!procitano.open(*m_konekcija, QStringLiteral("SELECT * FROM Obracun0 ORDER BY Broj"))) return false;
  m_rs0 = std::move(procitano);
  m_rs0.setUpdateTarget(QStringLiteral("Obracun0"), {QStringLiteral("Broj")});
  // On its run; without one, or with it deleted elsewhere, on the last run.
  if (!m_rs0.find([tekuci](const RecordView& red) { return red.value(u"Broj").toInt() == tekuci; })) m_rs0.moveLast();
  return true;
}

bool PodaciObracuna::osveziListu() {
  if (m_konekcija == nullptr) return false;
  if (m_rs0.editMode() != EditMode::None && !sacuvajIzmene()) return false;
  if (!procitajListu()) return false;
  emit izmenaPromenjena();
  rs0_MoveComplete();
  return true;
}

bool PodaciObracuna::osveziZaglavlja(int broj) {
  return procitajZaglavlja(broj, Linije::Zadrzi);
}

bool PodaciObracuna::procitajZaglavlja(int broj, Linije linije) {
  if (m_konekcija == nullptr) return false;
  if (m_rs0.editMode() != EditMode::None) m_rs0.cancelUpdate();
  const bool otvoreni = m_rs0.open(*m_konekcija, QStringLiteral("SELECT * FROM Obracun0 ORDER BY Broj"));
  if (otvoreni) {
    m_rs0.setUpdateTarget(QStringLiteral("Obracun0"), {QStringLiteral("Broj")});
    if (!m_rs0.find([broj](const RecordView& red) { return red.value(u"Broj").toInt() == broj; })) m_rs0.moveLast();
  }
  emit izmenaPromenjena();
  rs0_MoveComplete(linije);
  return otvoreni;
}

QString PodaciObracuna::izvestajZaStampu() const {
  const bool stari = m_rs0.text(u"UMesecu") < QLatin1String("07") && m_rs0.text(u"UGodini") <= QLatin1String("2004");
  return stari ? QStringLiteral("ObracunSt") : QStringLiteral("Obracun");
}

QString PodaciObracuna::naslovZaStampu() const {
  return QStringLiteral("Obracun plata za ") + NazivMeseca(m_rs0.text(u"Mesec")) + u' ' + m_rs0.text(u"Godina") +
         QStringLiteral(" godine");
}

bool PodaciObracuna::imaKolonu(int indeks) const {
  return m_rs0.hasField(QString::fromLatin1(kolonaPolja(indeks)));
}

QString PodaciObracuna::tekstPolja(int indeks) const {
  const PoljeZaglavlja& p = PoljaZaglavlja().at(static_cast<size_t>(indeks));
  const QVariant v = m_rs0.value(QString::fromLatin1(p.kolona));
  if (!v.isValid() || v.isNull()) return {};
  if (p.datum) return formatirajVrednost(v, QStringLiteral("dd.MM.yyyy"));
  if (indeks == polje::Osnovica || indeks == polje::Minimalac || indeks == polje::TopliObrok ||
      indeks == polje::Regres) {
    if (const std::optional<Money> m = Money::fromVariant(v)) return FormatPrograma::iznos(*m);
  }
  if (const std::optional<Money> m = Money::fromVariant(v);
      m && indeks != polje::Godina && indeks != polje::Mesec && indeks != polje::UGodini && indeks != polje::UMesecu)
    return QString::number(m->wholeUnits());
  return v.toString();
}

void PodaciObracuna::postaviVrednost(const char* kolona, const QVariant& vrednost) {
  const bool bila = m_rs0.editMode() != EditMode::None;
  m_rs0.setValue(QString::fromLatin1(kolona), vrednost);
  if (!bila && m_rs0.editMode() != EditMode::None) emit izmenaPromenjena();
}

ProveraPolja PodaciObracuna::ProveriPolje(int indeks, const QString& tekst) {
  const StanjeTekucegObracuna s = stanje();
  if ((!s.imaTekuci && !s.dodavanje) || s.zakljucen || !imaKolonu(indeks)) return {};
  const PoljeZaglavlja& p = PoljaZaglavlja().at(static_cast<size_t>(indeks));
  const QString unos = tekst.trimmed();
  const QString stari = tekstPolja(indeks);
  const bool promenjen = unos != stari;

  if (p.datum) {
    const std::optional<QDate> datum = procitajDatum(unos);
    if (!datum) return {false, QString::fromLatin1(kPogresanDatum)};
    const QDate bio = kaoDatum(m_rs0.value(QString::fromLatin1(p.kolona))).value_or(QDate());
    if (promenjen) postaviVrednost(p.kolona, *datum);
    // A run is paid out in the month of its date (or in its own month),
    // whichever of its two dates the user types last: a new header takes it
    // from that date, an open run moves with it.
    const bool datumIsplate = indeks == polje::Datum || indeks == polje::DatumIsplate;
    if (datumIsplate && s.dodavanje) {
      postaviMesecIsplate(
          MesecIsplateObracuna(m_okruzenje.podesavanja, *datum, m_rs0.text(u"Godina"), m_rs0.text(u"Mesec")));
      RedniBrojIsplate();
    } else if (datumIsplate && promenjen) {
      return {true, pomeriIsplatu(bio, *datum)};
    }
    return {};
  }

  if (indeks == polje::Godina || indeks == polje::Mesec || indeks == polje::UGodini || indeks == polje::UMesecu) {
    const bool godina = indeks == polje::Godina || indeks == polje::UGodini;
    static const QRegularExpression cetiri(QStringLiteral(R"(^\d{4}$)"));
    static const QRegularExpression dve(QStringLiteral(R"(^\d{1,2}$)"));
    QString vrednost = unos;
    if (godina) {
      if (!cetiri.match(unos).hasMatch()) return {false, QString::fromLatin1(kPogresanPeriod)};
    } else {
      if (!dve.match(unos).hasMatch() || unos.toInt() < 1 || unos.toInt() > 12)
        return {false, QString::fromLatin1(kPogresanPeriod)};
      vrednost = QStringLiteral("%1").arg(unos.toInt(), 2, 10, QLatin1Char('0'));
    }
    // A new header's period that is still the one the program gave its month
    // follows the month and year typed; a period the user typed stays.
    const bool periodPrograma = s.dodavanje && (indeks == polje::Godina || indeks == polje::Mesec) &&
                                periodZaglavlja() == PeriodMeseca(m_rs0.text(u"Godina"), m_rs0.text(u"Mesec"));
    if (vrednost != m_rs0.text(QString::fromLatin1(p.kolona))) postaviVrednost(p.kolona, vrednost);
    // The period of a header that has none follows its month.
    if (periodPrograma || (indeks == polje::Mesec && m_rs0.isNull(u"Od"))) {
      if (const auto period = PeriodMeseca(m_rs0.text(u"Godina"), m_rs0.text(u"Mesec"))) {
        postaviVrednost("Od", period->first);
        postaviVrednost("Do", period->second);
      }
    }
    return {};
  }

  if (!promenjen) return {};
  if (unos.isEmpty()) {
    postaviVrednost(p.kolona, QVariant());
    return {};
  }
  const std::optional<Money> broj = FormatPrograma::procitajIznos(unos);
  if (!broj) return {false, QString::fromUtf8(kGreskaTipa)};
  const bool ceo = indeks == polje::Fond || indeks == polje::Rad || indeks == polje::Praznik ||
                   indeks == polje::Isplata || indeks == polje::Broj;
  if (ceo) {
    if (broj->rounded(0) != *broj || broj->wholeUnits() < 0 || broj->wholeUnits() > 32767)
      return {false, QString::fromUtf8(kGreskaTipa)};
    postaviVrednost(p.kolona, static_cast<int>(broj->wholeUnits()));
  } else {
    postaviVrednost(p.kolona, QVariant::fromValue(*broj));
  }
  return {};
}

std::optional<std::pair<QDate, QDate>> PodaciObracuna::periodZaglavlja() const {
  const std::optional<QDate> od = kaoDatum(m_rs0.value(u"Od"));
  const std::optional<QDate> doDana = kaoDatum(m_rs0.value(u"Do"));
  if (!od || !doDana) return std::nullopt;
  return std::make_pair(*od, *doDana);
}

MesecIsplate PodaciObracuna::mesecIsplate() const {
  return {m_rs0.text(u"UGodini").trimmed(), m_rs0.text(u"UMesecu").trimmed()};
}

void PodaciObracuna::postaviMesecIsplate(const MesecIsplate& mesec) {
  postaviVrednost("UMesecu", mesec.UMesecu);
  postaviVrednost("UGodini", mesec.UGodini);
}

void PodaciObracuna::RedniBrojIsplate() {
  if (m_konekcija == nullptr) return;
  const int broj = m_rs0.isNull(u"Broj") ? 0 : m_rs0.integer(u"Broj");
  if (const std::optional<int> isplata = orsek::RedniBrojIsplate(*m_konekcija, mesecIsplate(), broj))
    postaviVrednost("Isplata", *isplata);
}

QString PodaciObracuna::pomeriIsplatu(const QDate& bioDatum, const QDate& datum) {
  const QString godina = m_rs0.text(u"Godina");
  const QString mesec = m_rs0.text(u"Mesec");
  const MesecIsplate novi = MesecIsplateObracuna(m_okruzenje.podesavanja, datum, godina, mesec);
  // Only a date that gives another pay-out month moves the run: a new day
  // of the same month does not, nor any date while the pay-out month is
  // the run's own.
  const MesecIsplate bio = mesecIsplate();
  if (novi == MesecIsplateObracuna(m_okruzenje.podesavanja, bioDatum, godina, mesec) || novi == bio ||
      m_konekcija == nullptr)
    return {};
  postaviMesecIsplate(novi);
  // Back in the month it is stored with, the run keeps the ordinal it has
  // there; in another month it comes after that month's payments.
  const int broj = m_rs0.integer(u"Broj");
  Recordset sacuvan;
  if (sacuvan.open(*m_konekcija, QStringLiteral("SELECT UGodini, UMesecu, Isplata FROM Obracun0 WHERE Broj = ?"),
                   {broj}) &&
      !sacuvan.eof() && !sacuvan.isNull(u"Isplata") &&
      MesecIsplate{sacuvan.text(u"UGodini").trimmed(), sacuvan.text(u"UMesecu").trimmed()} == novi)
    postaviVrednost("Isplata", sacuvan.integer(u"Isplata"));
  else
    RedniBrojIsplate();
  auto tekst = [](const MesecIsplate& m) { return m.UMesecu + u'/' + m.UGodini; };
  return QString::fromUtf8(kMesecIsplatePomeren).arg(tekst(novi), tekst(bio)).arg(m_rs0.integer(u"Isplata"));
}

bool PodaciObracuna::PromeniKrizniPorez() {
  if (m_okruzenje.tekuci.gTekucaGodina >= QLatin1String("2022") || m_konekcija == nullptr) return true;
  PitanjaKorisniku& pitanja = m_okruzenje.pitanja;
  if (pitanja.pitaj(QStringLiteral("Promena kriznog porezna na 0 %"), vbYesNoCancel, QStringLiteral("Podešavanja"),
                    QStringLiteral("Da;Ne")) != vbYes)
    return true;
  Connection& k = *m_konekcija;
  const std::optional<QVariant> stopa = k.scalar(QStringLiteral("SELECT Stopa2 FROM PorezGodisnji WHERE Stopa2 > 0"));
  if (!stopa) return false;
  if (!stopa->isValid()) {
    pitanja.pitaj(QStringLiteral("Krizno Porez je već promenjen na 0%"), vbOKOnly, QString(), QString());
    return true;
  }
  Transaction transakcija(k);
  if (!transakcija.isActive() || !k.execute(QStringLiteral("UPDATE PorezGodisnji SET Stopa2 = 0")) ||
      !k.execute(QStringLiteral("UPDATE Doprinosi SET Stopa = 0 WHERE Doprinos = '006'")) ||
      (PostojiTabela(QStringLiteral("IOPPDOsnov"), &k) &&
       !k.execute(QStringLiteral("UPDATE IOPPDOsnov SET Porez = 0.00 WHERE OsnovID = 82"))) ||
      !transakcija.commit())
    return false;
  // The changed scale row gives the rates another stamp: the next command
  // makes its set from it.
  pitanja.pitaj(QStringLiteral("Krizno Porez je promenjen na % 0"), vbOKOnly + vbInformation, QString(), QString());
  return true;
}

}  // namespace orsek

#include "app/UnosPoRadniku.h"
#include "app/PreracunLinije.h"
#include "foundation/FormatPrograma.h"

#include "calculation/IznosiIzSati.h"
#include "calculation/NetoBruto.h"
#include "calculation/Podesavanja.h"
#include "calculation/Stope.h"
#include "calculation/UpozorenjaObracuna.h"
#include "foundation/Connection.h"
#include "foundation/ErrorReport.h"
#include "foundation/Globals.h"
#include "foundation/PitanjaKorisniku.h"
#include "foundation/Poruka.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/UnosBroja.h"
#include "presentation/report/FormatVrednosti.h"

#include <QVariant>

namespace orsek {
namespace {

constexpr int kIznosStazProcenat = 17;
constexpr int kPoslednjiRedSaNetom = 13;

// The boxes show numbers in the program's form, without grouping.
QString saDveDecimale(Money iznos) {
  return FormatPrograma::iznos(iznos, 2);
}

// Hours and percentages show the decimals they have and no more ("176", "4,5").
QString bezNula(Money vrednost) {
  return FormatPrograma::iznosBezNula(vrednost);
}

// What the user types: the program's form ("1234,5") or the plain one ("1234.5").
std::optional<Money> broj(const QString& tekst) {
  return FormatPrograma::procitajIznos(tekst);
}

// The net column of an allowance paid as typed, for the box `oznaka`; none
// for the other boxes. The holiday bonus, travel costs and the telephone are
// kept as their net, as the run's grid keeps them, and the line's
// calculation grosses each up on top of the rest of the line's net: the
// line pays exactly that net more (a gross from the rates alone misses it
// by a cent now and then), and the report's travel row carries its net.
const char16_t* kolonaNetoNaknade(QStringView oznaka) {
  if (oznaka == u"NRegres") return u"Regres";
  if (oznaka == u"NPrevoz") return u"NetoPutniTroskovi";
  if (oznaka == u"NTelefon") return u"Telefon";
  return nullptr;
}

// The net column whose gross is the amount column `kolona`; none for the
// other amounts. A gross typed last stands: the net typed before it goes.
const char16_t* netoBrutoNaknade(QStringView kolona) {
  if (kolona == u"BrutoRegres") return u"Regres";
  if (kolona == u"BrutoPutniTroskovi") return u"NetoPutniTroskovi";
  if (kolona == u"BrutoTelefon") return u"Telefon";
  return nullptr;
}

// The rows' captions by the index of their gross box, as the window shows them.
const char* const kRedovi[] = {"Redovan rad",
                               "Godišnji odmor",
                               "Praznik",
                               "Bolovanje do 60 dana",
                               "Bolovanje preko 60 dana",
                               "Porodiljsko",
                               "Rad na praznik",
                               "Rad noću",
                               "Rad nedeljom",
                               "Prekovremeni rad",
                               "Oporezivi topli obrok",
                               "Regres",
                               "Prevoz",
                               "Telefon",
                               "Ostala lična primanja",
                               "Neto",
                               "Bruto",
                               "Staž, procenat",
                               "Staž, neto iznos",
                               "Dodaci",
                               "Razlika do minimalca"};
constexpr int kSatiVanRada = 10;

QString nazivReda(int indeks) {
  return indeks >= 0 && indeks < static_cast<int>(std::size(kRedovi)) ? QString::fromUtf8(kRedovi[indeks]) : QString();
}

// What a gross box holds: the seniority's box a percentage, every other an
// amount no line pays below 0.
VrstaBroja vrstaIznosa(int indeks) {
  return indeks == kIznosStazProcenat ? VrstaBroja::Stopa : VrstaBroja::Iznos;
}

// No single hours box holds more hours than the line's fund; the fund's own
// check names the leave and absence that outgrow it together.
QString porukaSatiPrekoFondaPolja(const QString& naziv, const QString& uneto, Money fond) {
  return QStringLiteral(
             "Polje \"%1\" prima sate od 0 do fonda sati linije, %2 (upisano %3). Polje je ostalo kakvo "
             "je bilo.")
      .arg(naziv, bezNula(fond), uneto.trimmed());
}

}  // namespace

QString NazivSati(int indeks) {
  if (indeks < 0 || indeks >= static_cast<int>(PoljaSati().size())) return {};
  return (indeks == kSatiVanRada ? QStringLiteral("Van rada") : nazivReda(indeks)) + QStringLiteral(" (sati)");
}

QString NazivIznosa(int indeks) {
  if (indeks > kPoslednjiRedSaNetom) return nazivReda(indeks);
  return indeks < 0 ? QString() : nazivReda(indeks) + QStringLiteral(" (bruto)");
}

QString NazivNeta(int indeks) {
  if (indeks < 0 || indeks > kPoslednjiRedSaNetom) return {};
  return nazivReda(indeks) + QStringLiteral(" (neto)");
}

QString NazivKalkulatora(int indeks) {
  return indeks == 0 ? QStringLiteral("Preračun (neto)") : QStringLiteral("Preračun (bruto)");
}

const std::array<const char16_t*, 21>& PoljaIznosa() {
  static const std::array<const char16_t*, 21> polja{u"RedovanRad",
                                                     u"Godisnji",
                                                     u"Praznik",
                                                     u"BolovanjeDo60",
                                                     u"BolovanjeOd60",
                                                     u"Porodilje",
                                                     u"DodatakPraznik",
                                                     u"DodatakRadNocu",
                                                     u"DodatakRadNedeljom",
                                                     u"DodatakPrekovremeni",
                                                     u"BrutoTopliObrok",
                                                     u"BrutoRegres",
                                                     u"BrutoPutniTroskovi",
                                                     u"BrutoTelefon",
                                                     u"Naknade",
                                                     u"Neto",
                                                     u"Bruto",
                                                     u"StazProcenat",
                                                     u"StazIznos",
                                                     u"Dodaci",
                                                     u"RazlikaDoMinimalca"};
  return polja;
}

const std::array<const char16_t*, 11>& PoljaSati() {
  static const std::array<const char16_t*, 11> polja{u"RedovanRadSati",    u"GodisnjiSati",      u"PraznikSati",
                                                     u"BolovanjeDo60Sati", u"BolovanjeOd60Sati", u"PorodiljeSati",
                                                     u"SatiRadPraznik",    u"SatiRadNocu",       u"SatiRadNedeljom",
                                                     u"SatiPrekovremeni",  u"VanRadaSati"};
  return polja;
}

const std::array<const char16_t*, 14>& OznakeNeta() {
  static const std::array<const char16_t*, 14> oznake{
      u"NRedovanRad", u"NGodisnji",   u"NPraznik", u"NBolovanjedo60", u"NBolovanjeod60",
      u"NPorodilje",  u"NRadPraznik", u"NRadNocu", u"NRadNedeljom",   u"NPrekovremeni",
      u"NTopliObrok", u"NRegres",     u"NPrevoz",  u"NTelefon"};
  return oznake;
}

UnosPoRadniku::UnosPoRadniku(Recordset& rsObracun, const KontekstUnosa& kontekst)
    : m_pozivalac(rsObracun), m_klon(rsObracun), m_kontekst(kontekst) {
  // The copy starts from the lines as saved; an edit the caller left
  // pending is not part of them.
  if (m_klon.editMode() != EditMode::None) m_klon.cancelUpdate();
  if (Connection* konekcija = m_klon.connection()) UcitajStopeBolovanja(*konekcija, m_stopeBolovanja);
  PrikaziRadnika();
}

QString UnosPoRadniku::razlogSamoCitanja() const {
  return samoCitanje() ? QString::fromUtf8(kZakljucenObracun) : QString();
}

QString UnosPoRadniku::sifra() const {
  return imaRed() ? m_klon.text(u"Radnik") : QString();
}

QString UnosPoRadniku::ime() const {
  return imaRed() ? m_klon.text(u"Ime") : QString();
}

QString UnosPoRadniku::koeficijent() const {
  // As the run's grid shows it.
  return imaRed() ? FormatPrograma::iznos(m_klon.money(u"Koeficijent"), 3) : QString();
}

QString UnosPoRadniku::tekstIznosa(int indeks) const {
  if (!imaRed() || indeks < 0 || indeks >= static_cast<int>(PoljaIznosa().size())) return {};
  const Money iznos = m_klon.money(PoljaIznosa()[static_cast<size_t>(indeks)]);
  return indeks == kIznosStazProcenat ? bezNula(iznos) : saDveDecimale(iznos);
}

QString UnosPoRadniku::tekstSati(int indeks) const {
  if (!imaRed() || indeks < 0 || indeks >= static_cast<int>(PoljaSati().size())) return {};
  return bezNula(m_klon.money(PoljaSati()[static_cast<size_t>(indeks)]));
}

QString UnosPoRadniku::tekstNeta(int indeks) const {
  return indeks >= 0 && indeks < static_cast<int>(m_neto.size()) ? m_neto[static_cast<size_t>(indeks)] : QString();
}

QString UnosPoRadniku::tekstUcinakPr() const {
  return imaRed() ? bezNula(m_klon.money(u"UcinakPr")) : QString();
}

QString UnosPoRadniku::tekstUcinak() const {
  return imaRed() ? saDveDecimale(m_klon.money(u"Ucinak")) : QString();
}

QString UnosPoRadniku::tekstProcenta(int indeks) const {
  const Podesavanja& p = m_kontekst.podesavanja;
  const std::array<std::int16_t, kBrojProcenata> procenti{p.gProcBolDo60, p.gProcBolOd60,   p.gProcPraznik,
                                                          p.gProcRadNocu, p.gProcDezurstvo, p.gProcPrekovr};
  return indeks >= 0 && indeks < kBrojProcenata ? QString::number(procenti[static_cast<size_t>(indeks)]) : QString();
}

KontekstObracuna UnosPoRadniku::kontekstObracuna() const {
  return {m_kontekst.stope, m_kontekst.podesavanja, m_kontekst.tekuci, m_kontekst.tekuci.gTekucaIsplata,
          gRadnaGodina,     m_stopeBolovanja};
}

std::optional<Money> UnosPoRadniku::vrednostPolja(const char16_t* polje) const {
  if (m_klon.isNull(polje)) return std::nullopt;
  return m_klon.money(polje);
}

void UnosPoRadniku::odbij(const QString& poruka) const {
  PitanjaIliPorukom(m_kontekst.pitanja).pitaj(poruka, vbOKOnly + vbExclamation, QString(), QString());
}

UnetBroj UnosPoRadniku::procitaj(const QString& tekst, VrstaBroja vrsta, const QString& naziv,
                                 std::optional<Money> staro) const {
  UnetBroj unos = ProcitajUnetBroj(tekst, vrsta, naziv, staro);
  if (!unos.prihvacen() && !unos.poruka.isEmpty()) odbij(unos.poruka);
  return unos;
}

UnosPoRadniku::Upisano UnosPoRadniku::upisi(const char16_t* polje, const QString& tekst, const QString& prikazan,
                                            VrstaBroja vrsta, const QString& naziv, Money& vrednost) {
  // A box passed through unchanged shows a rounded value; the field keeps its own.
  if (tekst.trimmed() == prikazan) {
    vrednost = m_klon.money(polje);
    return Upisano::Isto;
  }
  // An empty field shows 0, and keeps it when the box is emptied.
  const UnetBroj uneto = procitaj(tekst, vrsta, naziv, m_klon.money(polje));
  if (!uneto.prihvacen() || !m_klon.setValue(polje, QVariant::fromValue(*uneto.vrednost))) return Upisano::Odbijeno;
  vrednost = *uneto.vrednost;
  m_neobracunato = true;
  return Upisano::Promenjeno;
}

bool UnosPoRadniku::obracunaj() {
  QStringList upozorenja;
  if (!ObracunajRadnika(m_klon, false, kontekstObracuna(), &upozorenja)) return false;
  m_neobracunato = false;
  javi(upozorenja);
  return true;
}

void UnosPoRadniku::javi(const QStringList& upozorenja) const {
  if (m_kontekst.pitanja != nullptr) JaviUpozorenjaObracuna(*m_kontekst.pitanja, upozorenja);
}

void UnosPoRadniku::iznosiIzSati() {
  const TekuciObracun& t = m_kontekst.tekuci;
  const ZaglavljeObracuna zaglavlje{t.gTekucaOsnovica, t.gTekuciTopliObrok, t.gTekuciFond};
  const KontekstObracuna kontekst = kontekstObracuna();
  // The step saves the row and then calculates and saves it again; what it
  // could not save is dropped, as the grid's own hours edit does.
  QStringList upozorenja;
  Connection* konekcija = m_klon.connection();
  bool neobracunata = false;
  const bool upisano = uIzmeniObracuna([&] {
    // A line with a fund of 0 is saved without amounts: no failure of the save.
    const bool obracunata = PreracunajLiniju(m_klon, true, kontekst, zaglavlje, m_kontekst.podesavanja, &upozorenja);
    neobracunata = !obracunata && (konekcija == nullptr || konekcija->errors().isEmpty());
    return obracunata;
  });
  if (m_klon.editMode() != EditMode::None) m_klon.cancelUpdate();
  m_neobracunato = false;
  if (neobracunata) {
    // Nothing of the edit is stored; the line shows what is.
    m_klon.resync();
    javiNeobracunato();
    return;
  }
  if (!upisano && !samoCitanje()) {
    javiNeupisano();
    return;
  }
  javi(upozorenja);
}

void UnosPoRadniku::javiNeobracunato() {
  PitanjaKorisniku& pitanja = PitanjaIliPorukom(m_kontekst.pitanja);
  pitanja.pitaj(PorukaNeobracunateLinije(m_kontekst.stope, sifra()), vbOKOnly + vbExclamation, QString(), QString());
}

void UnosPoRadniku::javiNeupisano() {
  const Connection* konekcija = m_klon.connection();
  const QString spoljni = konekcija != nullptr ? PorukaSpoljnogNeuspeha(*konekcija) : QString();
  if (spoljni.isEmpty()) {
    const QString opis = konekcija != nullptr && !konekcija->lastErrorText().isEmpty()
                             ? konekcija->lastErrorText()
                             : QStringLiteral("Obračun radnika %1 nije uspeo").arg(sifra());
    PrijaviGresku(QStringLiteral("frmNeto.Upis"), konekcija != nullptr ? konekcija->lastErrorNumber() : 0, opis, true,
                  true, nullptr);
    return;
  }
  // Typed and not saved: the user hears it, whatever the cause.
  const QString tekst = QStringLiteral("Izmena radnika %1 nije upisana.\n").arg(sifra()) + spoljni;
  UpisGreskeULog(QStringLiteral("Proc:frmNeto.Upis Opis:") + tekst + QStringLiteral(" (") + TekstDrajvera(*konekcija) +
                 u')');
  PitanjaKorisniku& pitanja = PitanjaIliPorukom(m_kontekst.pitanja);
  pitanja.pitaj(tekst, vbOKOnly + vbExclamation, QString(), QString());
}

bool UnosPoRadniku::uIzmeniObracuna(const std::function<bool()>& upis) {
  Connection* konekcija = m_klon.connection();
  if (konekcija == nullptr) return upis();
  IzmenaObracuna izmena(*konekcija, m_klon.integer(u"Broj"));
  PitanjaKorisniku& pitanja = PitanjaIliPorukom(m_kontekst.pitanja);
  switch (izmena.proveri(StanjeUBazi::Otvoren, pitanja, QString::fromUtf8(kZakljucenNeMenjati))) {
    case IzmenaObracuna::Provera::Vazi:
      return upis() && izmena.transakcija().commit();
    case IzmenaObracuna::Provera::Promenjen:
      m_kontekst.zakljucen = true;
      return false;
    case IzmenaObracuna::Provera::Greska:
      break;
  }
  return false;
}

Money UnosPoRadniku::neto(Money bruto, Money prethodno) const {
  return BrutoUNeto(m_kontekst.stope, m_kontekst.podesavanja, m_kontekst.tekuci, bruto, prethodno);
}

bool UnosPoRadniku::izmeniSate(int indeks, const QString& tekst) {
  if (samoCitanje() || !imaRed() || indeks <= kSatiRedovanRad || indeks >= static_cast<int>(PoljaSati().size()))
    return false;
  // Passing through a box, or paging past a line, changes nobody's pay.
  if (tekst.trimmed() == tekstSati(indeks)) return true;
  const char16_t* polje = PoljaSati()[static_cast<size_t>(indeks)];
  const QString naziv = NazivSati(indeks);
  const std::optional<Money> bilo = vrednostPolja(polje);
  const UnetBroj sati = procitaj(tekst, VrstaBroja::Sati, naziv, bilo);
  if (!sati.prihvacen()) return false;
  if (bilo && *bilo == *sati.vrednost) return true;
  const QVariant staro = m_klon.value(polje);
  if (!m_klon.setValue(polje, QVariant::fromValue(*sati.vrednost))) return false;
  // Leave and absence that outgrow the fund together are refused in the run
  // grid's words; no box alone holds more than the fund.
  QString preko = SatiPrekoFonda(m_klon);
  if (preko.isEmpty() && *sati.vrednost > m_klon.money(u"Fond"))
    preko = porukaSatiPrekoFondaPolja(naziv, tekst, m_klon.money(u"Fond"));
  if (!preko.isEmpty()) {
    // The box goes back to the hours the line had.
    m_klon.setValue(polje, staro);
    odbij(preko);
    return false;
  }
  m_neobracunato = true;
  iznosiIzSati();
  // An emptied box that held hours says what it became.
  if (!sati.poruka.isEmpty())
    PitanjaIliPorukom(m_kontekst.pitanja).pitaj(sati.poruka, vbOKOnly + vbInformation, QString(), QString());
  return true;
}

bool UnosPoRadniku::izmeniIznos(int indeks, const QString& tekst) {
  if (samoCitanje() || !imaRed() || indeks < 0 || indeks >= static_cast<int>(PoljaIznosa().size()) ||
      indeks == kIznosNeto || indeks == kIznosBruto)
    return false;
  Money iznos;
  const char16_t* kolona = PoljaIznosa()[static_cast<size_t>(indeks)];
  const Upisano upisano = upisi(kolona, tekst, tekstIznosa(indeks), vrstaIznosa(indeks), NazivIznosa(indeks), iznos);
  if (upisano == Upisano::Odbijeno) return false;
  if (const char16_t* neto = netoBrutoNaknade(kolona); neto != nullptr && upisano == Upisano::Promenjeno)
    m_klon.setValue(neto, QVariant::fromValue(Money()));
  // An amount of 0 waits for the calculation until the line is saved.
  if (iznos.isZero() || !obracunaj()) return true;
  if (indeks == 0) {
    m_neto[0] = saDveDecimale(neto(iznos, Money()) - m_klon.money(u"StazIznos"));
  } else if (indeks <= kPoslednjiRedSaNetom) {
    m_neto[static_cast<size_t>(indeks)] = saDveDecimale(neto(iznos, m_klon.money(u"Bruto")));
  }
  return true;
}

bool UnosPoRadniku::izmeniNeto(int indeks, const QString& tekst) {
  if (samoCitanje() || !imaRed() || indeks < 0 || indeks >= static_cast<int>(m_neto.size())) return false;
  QString& prikazan = m_neto[static_cast<size_t>(indeks)];
  if (tekst.trimmed() == prikazan) return true;
  const UnetBroj unos = procitaj(tekst, VrstaBroja::Iznos, NazivNeta(indeks), broj(prikazan));
  if (unos.ishod == UnetBroj::Ishod::Isto) return true;
  if (!unos.prihvacen()) return false;
  const std::optional<Money> iznos = unos.vrednost;
  prikazan = tekst.trimmed();
  if (iznos->isZero()) return true;
  // A gross beyond what money holds is let go: the line keeps its amounts.
  try {
    const KontekstUnosa& k = m_kontekst;
    auto bruto = [&](Money prethodno) { return NetoUBruto(k.stope, k.podesavanja, k.tekuci, *iznos, prethodno); };
    const QStringView oznaka = OznakeNeta()[static_cast<size_t>(indeks)];
    const Money netoLinije = m_klon.money(u"Neto");
    std::optional<std::pair<const char16_t*, Money>> polje;
    if (oznaka == u"NRedovanRad") polje = {u"RedovanRad", bruto(Money())};
    if (oznaka == u"NTopliObrok") polje = {u"BrutoTopliObrok", bruto(netoLinije)};
    if (const char16_t* kolona = kolonaNetoNaknade(oznaka)) polje = {kolona, *iznos};
    if (polje && m_klon.setValue(polje->first, QVariant::fromValue(polje->second))) m_neobracunato = true;
  } catch (const MoneyOverflow&) {
    return true;
  }
  obracunaj();
  return true;
}

bool UnosPoRadniku::izmeniUcinakPr(const QString& tekst) {
  if (samoCitanje() || !imaRed()) return false;
  Money procenat;
  const Upisano upisano =
      upisi(u"UcinakPr", tekst, tekstUcinakPr(), VrstaBroja::Stopa, QStringLiteral("Stimulacija (procenat)"), procenat);
  if (upisano == Upisano::Odbijeno) return false;
  if (upisano == Upisano::Isto) return true;
  // As in the run grid: the amount of the old percentage goes with it.
  PostaviProcenatUcinka(m_klon, procenat);
  if (!procenat.isZero()) obracunaj();
  iznosiIzSati();
  return true;
}

bool UnosPoRadniku::izmeniUcinak(const QString& tekst) {
  if (samoCitanje() || !imaRed()) return false;
  Money iznos;
  const Upisano upisano =
      upisi(u"Ucinak", tekst, tekstUcinak(), VrstaBroja::Broj, QStringLiteral("Stimulacija (iznos)"), iznos);
  if (upisano == Upisano::Odbijeno) return false;
  if (upisano == Upisano::Promenjeno) iznosiIzSati();
  return true;
}

bool UnosPoRadniku::Upis() {
  if (!imaRed() || m_klon.editMode() == EditMode::None) return true;
  // A value the calculation has not seen yet goes in only through it, so a
  // saved line is always a calculated one.
  QStringList upozorenja;
  const bool upisano = uIzmeniObracuna([this, &upozorenja] {
    return m_neobracunato ? ObracunajRadnika(m_klon, true, kontekstObracuna(), &upozorenja) : m_klon.update();
  });
  m_neobracunato = false;
  if (upisano) {
    javi(upozorenja);
    return true;
  }
  m_klon.cancelUpdate();
  // Refused and told when the run was closed elsewhere; else told here.
  const Connection* konekcija = m_klon.connection();
  if (!samoCitanje() && konekcija != nullptr && konekcija->errors().isEmpty())
    javiNeobracunato();
  else if (!samoCitanje())
    javiNeupisano();
  return false;
}

void UnosPoRadniku::Dalje() {
  pomeri(true);
}

void UnosPoRadniku::Prethodni() {
  pomeri(false);
}

void UnosPoRadniku::pomeri(bool napred) {
  Upis();
  // The lines wrap around at both ends.
  if (!imaRed()) {
    napred ? m_klon.moveFirst() : m_klon.moveLast();
  } else if (napred) {
    m_klon.moveNext();
    if (m_klon.eof()) m_klon.moveFirst();
  } else {
    m_klon.movePrevious();
    if (m_klon.bof()) m_klon.moveLast();
  }
  PrikaziRadnika();
}

void UnosPoRadniku::PrikaziRadnika() {
  if (imaRed()) m_pozivalac.moveTo(m_klon.position());
  m_neto.fill(QStringLiteral("0"));
}

std::optional<QString> UnosPoRadniku::kalkulatorBruto(const QString& neto, bool kumulativno) const {
  const UnetBroj unos = procitaj(neto, VrstaBroja::Iznos, NazivKalkulatora(0), std::nullopt);
  if (unos.ishod == UnetBroj::Ishod::Isto) return QString();
  const std::optional<Money> iznos = unos.vrednost;
  if (!iznos) return std::nullopt;
  const Money prethodno = kumulativno && imaRed() ? m_klon.money(u"Neto") : Money();
  const KontekstUnosa& k = m_kontekst;
  try {
    return saDveDecimale(NetoUBruto(k.stope, k.podesavanja, k.tekuci, *iznos, prethodno));
  } catch (const MoneyOverflow&) {
    return std::nullopt;
  }
}

std::optional<QString> UnosPoRadniku::kalkulatorNeto(const QString& bruto) const {
  const UnetBroj unos = procitaj(bruto, VrstaBroja::Iznos, NazivKalkulatora(1), std::nullopt);
  if (unos.ishod == UnetBroj::Ishod::Isto) return QString();
  const std::optional<Money> iznos = unos.vrednost;
  if (!iznos) return std::nullopt;
  try {
    return saDveDecimale(neto(*iznos, Money()));
  } catch (const MoneyOverflow&) {
    return std::nullopt;
  }
}

void UnosPoRadniku::zavrsi() {
  if (m_klon.editMode() != EditMode::None) m_klon.cancelUpdate();
  m_neobracunato = false;
  m_pozivalac = m_klon;
}

}  // namespace orsek

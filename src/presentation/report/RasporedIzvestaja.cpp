#include "presentation/report/RasporedIzvestaja.h"

#include "foundation/Cirilica.h"
#include "foundation/Money.h"
#include "foundation/Paths.h"
#include "presentation/report/FormatVrednosti.h"
#include "presentation/report/MeraTeksta.h"
#include "presentation/report/Slovima.h"

#include <QFileInfo>

#include <algorithm>

namespace orsek {

struct RasporedIzvestaja::PrevedenoPolje {
  const PoljeIzvestaja* polje = nullptr;
  /// The number of the field's look in the document; -1 for a field that draws nothing.
  mutable std::optional<qint64> izgled;
  /// The number of the place the field had the last time and that place's
  /// top left corner, height and wrapping: a section laid out where it was
  /// before, its texts fitting the same boxes, takes the places it had.
  struct Mesto {
    quint32 broj = 0;
    double levo = 0, gore = 0, visina = 0;
    bool prelom = false;
  };
  mutable std::optional<Mesto> mesto;
  std::shared_ptr<const IzrazIzvestaja> izraz;
  /// The field's format, read once.
  FormatPolja format;
  /// The amount-in-words field without an expression of its own.
  bool slovima = false;
};

struct RasporedIzvestaja::PrevedenaSekcija {
  const SekcijaIzvestaja* sekcija = nullptr;
  std::vector<PrevedenoPolje> polja;
  /// Whether a field shows the number of the page: else its values are the
  /// same on whichever page it comes out.
  bool citaStranu = false;
  bool postoji() const { return sekcija != nullptr && sekcija->vidljiva; }
};

/// One report being laid out: the main report or a sub-report inside it.
struct RasporedIzvestaja::Tok {
  const DefinicijaIzvestaja* definicija = nullptr;
  /// The rows laid out: the caller's, or `svoji`.
  const PodaciIzvestaja* podaci = nullptr;
  /// A sub-report's rows, or the rows sorted for the groups.
  PodaciIzvestaja svoji;
  double x = 0;
  bool glavni = true;
  PrevedenaSekcija zaglavljeIzvestaja, zaglavljeStrane, detalj, podnozjeStrane, podnozjeIzvestaja;
  std::vector<std::shared_ptr<const IzrazIzvestaja>> izraziGrupa;
  std::vector<PrevedenaSekcija> zaglavljaGrupa, podnozjaGrupa;
  // The amounts the field "Slovima" is taken from.
  std::shared_ptr<const IzrazIzvestaja> rabat, porez, svega, ukupno;
  /// The report footer's sums and counts of the rows already let go of.
  TekuciZbirovi zbirovi;
};

namespace {

// The fields the amount in words is taken from: discount, tax, subtotal, total.
constexpr const char* kPoljaSlovima[] = {"FRabat", "FPorez", "FSvega", "FUkupno"};

std::shared_ptr<const IzrazIzvestaja> izrazPolja(const DefinicijaIzvestaja& d, const char* ime) {
  for (const SekcijaIzvestaja* s : const_cast<DefinicijaIzvestaja&>(d).sekcije()) {
    for (const PoljeIzvestaja& p : s->polja) {
      if (p.ime.compare(QLatin1String(ime), Qt::CaseInsensitive) != 0) continue;
      QString greska;
      const QString tekst =
          p.izracunat ? p.tekst : QStringLiteral("\"%1\"").arg(QString(p.tekst).replace(u'"', QStringLiteral("\"\"")));
      if (tekst.trimmed().isEmpty()) return nullptr;
      return IzrazIzvestaja::prevedi(tekst, greska);
    }
  }
  return nullptr;
}

bool zbirniIzraz(const std::shared_ptr<const IzrazIzvestaja>& izraz) {
  return izraz && izraz->zbirni();
}

bool zbirnaSekcija(const RasporedIzvestaja::PrevedenaSekcija& s);

}  // namespace

/// Whether a flow reads no row but the one it lays out: no groups, and no
/// sum or count anywhere, the amount in words included.
bool RasporedIzvestaja::bezZbirova(const Tok& tok) {
  if (!tok.izraziGrupa.empty()) return false;
  for (const auto* izraz : {&tok.rabat, &tok.porez, &tok.svega, &tok.ukupno}) {
    if (zbirniIzraz(*izraz)) return false;
  }
  for (const PrevedenaSekcija* s :
       {&tok.zaglavljeIzvestaja, &tok.zaglavljeStrane, &tok.detalj, &tok.podnozjeStrane, &tok.podnozjeIzvestaja}) {
    if (zbirnaSekcija(*s)) return false;
  }
  return true;
}

/// Whether a flow's only sums and counts are those of its report footer,
/// over all its rows, each reading its own row alone: they can be taken as
/// the rows go by, and the rows may go once laid out.
bool RasporedIzvestaja::zbiroviNaKraju(const Tok& tok) {
  if (!tok.izraziGrupa.empty()) return false;
  for (const auto* izraz : {&tok.rabat, &tok.porez, &tok.svega, &tok.ukupno}) {
    if (zbirniIzraz(*izraz)) return false;
  }
  for (const PrevedenaSekcija* s : {&tok.zaglavljeIzvestaja, &tok.zaglavljeStrane, &tok.detalj, &tok.podnozjeStrane}) {
    if (zbirnaSekcija(*s)) return false;
  }
  return std::all_of(tok.podnozjeIzvestaja.polja.begin(), tok.podnozjeIzvestaja.polja.end(),
                     [](const PrevedenoPolje& p) { return !p.izraz || p.izraz->zbiroviPoRedovima(); });
}

void RasporedIzvestaja::otpustiRedove(Tok& tok, int red) {
  if (m_sabiraNaKraju) {
    for (const PrevedenoPolje& p : tok.podnozjeIzvestaja.polja) {
      if (zbirniIzraz(p.izraz)) tok.zbirovi.uzmi(*p.izraz, *tok.podaci, red);
    }
  }
  m_opcije->otpusti(red);
}

namespace {

bool zbirnaSekcija(const RasporedIzvestaja::PrevedenaSekcija& s) {
  return std::any_of(s.polja.begin(), s.polja.end(),
                     [](const RasporedIzvestaja::PrevedenoPolje& p) { return zbirniIzraz(p.izraz); });
}

}  // namespace

bool RasporedIzvestaja::uzastopno(const DefinicijaIzvestaja& d) {
  if (!d.grupe.empty()) return false;
  // The amount in words is taken from these fields wherever it stands.
  const bool slovimaZbirno = std::any_of(std::begin(kPoljaSlovima), std::end(kPoljaSlovima),
                                         [&d](const char* ime) { return zbirniIzraz(izrazPolja(d, ime)); });
  const auto zbirno = [slovimaZbirno](const SekcijaIzvestaja& s) {
    return std::any_of(s.polja.begin(), s.polja.end(), [slovimaZbirno](const PoljeIzvestaja& p) {
      if (p.vrsta != VrstaPoljaIzvestaja::Tekst) return false;
      if (!p.izracunat || p.tekst.trimmed().isEmpty())
        return slovimaZbirno && p.ime.compare(u"Slovima", Qt::CaseInsensitive) == 0;
      QString greska;
      return zbirniIzraz(IzrazIzvestaja::prevedi(p.tekst, greska));
    });
  };
  return !zbirno(d.zaglavljeIzvestaja) && !zbirno(d.zaglavljeStrane) && !zbirno(d.detalj);
}

std::optional<QSet<QString>> RasporedIzvestaja::citanaPolja(const DefinicijaIzvestaja& d) {
  QSet<QString> imena;
  const auto dodaj = [&imena](const QString& tekst) {
    QString greska;
    const auto izraz = IzrazIzvestaja::prevedi(tekst, greska);
    if (izraz) izraz->dodajPolja(imena);
    return izraz != nullptr;
  };
  for (const GrupaIzvestaja& g : d.grupe) {
    if (!dodaj(g.izraz)) return std::nullopt;
  }
  for (const SekcijaIzvestaja* s : const_cast<DefinicijaIzvestaja&>(d).sekcije()) {
    for (const PoljeIzvestaja& p : s->polja) {
      for (const auto& veza : p.veze) imena.insert(veza.second.toLower());
      if (p.vrsta == VrstaPoljaIzvestaja::Tekst && p.izracunat && !p.tekst.trimmed().isEmpty() && !dodaj(p.tekst))
        return std::nullopt;
    }
  }
  return imena;
}

bool RasporedIzvestaja::prevediSekciju(const SekcijaIzvestaja& s, PrevedenaSekcija& izlaz) {
  izlaz.sekcija = &s;
  izlaz.polja.clear();
  izlaz.citaStranu = false;
  for (const PoljeIzvestaja& p : s.polja) {
    PrevedenoPolje pp;
    pp.polje = &p;
    if (p.vrsta == VrstaPoljaIzvestaja::Tekst && p.izracunat && !p.tekst.trimmed().isEmpty()) {
      QString greska;
      pp.izraz = IzrazIzvestaja::prevedi(p.tekst, greska);
      if (!pp.izraz) {
        m_greska = QStringLiteral("%1.%2: %3").arg(s.ime, p.ime, greska);
        return false;
      }
      izlaz.citaStranu = izlaz.citaStranu || pp.izraz->citaStranu();
      pp.format = FormatPolja(p.format);
    } else if (p.vrsta == VrstaPoljaIzvestaja::Tekst && p.ime.compare(u"Slovima", Qt::CaseInsensitive) == 0) {
      pp.slovima = true;
    }
    izlaz.polja.push_back(std::move(pp));
  }
  return true;
}

std::optional<DokumentIzvestaja> RasporedIzvestaja::rasporedi(const DefinicijaIzvestaja& definicija,
                                                              const PodaciIzvestaja& podaci, const Opcije& opcije) {
  DokumentIzvestaja dokument;
  if (!rasporedi(definicija, podaci, opcije, dokument)) return std::nullopt;
  return dokument;
}

bool RasporedIzvestaja::rasporedi(const DefinicijaIzvestaja& definicija, const PodaciIzvestaja& podaci,
                                  const Opcije& opcije, DokumentIzvestaja& dokument) {
  m_opcije = &opcije;
  m_dokument = &dokument;
  dokument = DokumentIzvestaja();
  m_dokument->naslov = definicija.naslov.isEmpty() ? definicija.ime : definicija.naslov;
  m_strana = definicija.strana;
  m_dokument->velicina = velicinaStrane(m_strana);
  m_dokument->orijentacija = m_strana.orijentacija;
  m_dokument->pozadina = opcije.pozadina;
  if (m_dokument->pozadina.isNull() && !definicija.slikaStrane.isEmpty())
    m_dokument->pozadina = slika(definicija.slikaStrane);
  m_greska.clear();
  m_prekinut = false;
  m_prviRedStrane = 0;
  m_poslednjiRed = 0;
  m_cekaNovaStrana = false;

  Tok glavni;
  glavni.definicija = &definicija;
  glavni.podaci = &podaci;
  glavni.x = m_strana.levo;
  glavni.glavni = true;
  if (!pripremiTok(glavni)) {
    m_dokument = nullptr;
    return false;
  }
  m_glavniTok = &glavni;
  // A report whose only sums are its footer's totals takes them as its rows
  // go: its rows held stay those of a page, whatever their count.
  m_sabiraNaKraju = !bezZbirova(glavni) && zbiroviNaKraju(glavni);
  m_otpustaRedove = opcije.otpusti && (bezZbirova(glavni) || m_sabiraNaKraju);

  novaStrana(false);
  if (glavni.zaglavljeIzvestaja.postoji()) {
    KontekstIzraza k{glavni.podaci, glavni.podaci->brojRedova() > 0 ? 0 : -1, 0, glavni.podaci->brojRedova(), 1};
    sekcija(glavni, glavni.zaglavljeIzvestaja, k);
  }
  zaglavljeStrane();
  if (!m_prekinut) rasporediTok(glavni, false);
  if (!m_prekinut) zavrsiStranu();
  m_glavniTok = nullptr;
  m_opcije = nullptr;
  // A stopped layout keeps the pages it finished; the page it was laying
  // out when it stopped has no footer and goes.
  if (m_prekinut && m_dokument->brojStrana() > 0 && !m_stranaZavrsena) m_dokument->ukloniPoslednjuStranu();
  m_dokument = nullptr;
  return !m_prekinut;
}

bool RasporedIzvestaja::pripremiTok(Tok& tok) {
  const DefinicijaIzvestaja& d = *tok.definicija;
  if (!prevediSekciju(d.zaglavljeIzvestaja, tok.zaglavljeIzvestaja) ||
      !prevediSekciju(d.zaglavljeStrane, tok.zaglavljeStrane) || !prevediSekciju(d.detalj, tok.detalj) ||
      !prevediSekciju(d.podnozjeStrane, tok.podnozjeStrane) ||
      !prevediSekciju(d.podnozjeIzvestaja, tok.podnozjeIzvestaja))
    return false;
  tok.zaglavljaGrupa.resize(d.grupe.size());
  tok.podnozjaGrupa.resize(d.grupe.size());
  for (size_t g = 0; g < d.grupe.size(); ++g) {
    QString greska;
    auto izraz = IzrazIzvestaja::prevedi(d.grupe[g].izraz, greska);
    if (!izraz) {
      m_greska = QStringLiteral("%1: %2").arg(d.grupe[g].ime, greska);
      return false;
    }
    tok.izraziGrupa.push_back(std::move(izraz));
    if (!prevediSekciju(d.grupe[g].zaglavlje, tok.zaglavljaGrupa[g]) ||
        !prevediSekciju(d.grupe[g].podnozje, tok.podnozjaGrupa[g]))
      return false;
  }
  tok.rabat = izrazPolja(d, kPoljaSlovima[0]);
  tok.porez = izrazPolja(d, kPoljaSlovima[1]);
  tok.svega = izrazPolja(d, kPoljaSlovima[2]);
  tok.ukupno = izrazPolja(d, kPoljaSlovima[3]);

  // Groups see their rows together: sort by the group values, level by level.
  const bool sortiraj = std::any_of(d.grupe.begin(), d.grupe.end(), [](const GrupaIzvestaja& g) {
    return g.redosled != GrupaIzvestaja::Redosled::Nema;
  });
  if (sortiraj && tok.podaci->brojRedova() > 1) {
    const int n = tok.podaci->brojRedova();
    std::vector<std::vector<QVariant>> kljucevi(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
      KontekstIzraza k{tok.podaci, r, 0, n, 1};
      for (const auto& izraz : tok.izraziGrupa) kljucevi[static_cast<size_t>(r)].push_back(izraz->izracunaj(k));
    }
    std::vector<int> redosled(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) redosled[static_cast<size_t>(r)] = r;
    std::stable_sort(redosled.begin(), redosled.end(), [&](int a, int b) {
      for (size_t g = 0; g < d.grupe.size(); ++g) {
        const auto smer = d.grupe[g].redosled;
        if (smer == GrupaIzvestaja::Redosled::Nema) continue;
        const int p = uporediVrednosti(kljucevi[static_cast<size_t>(a)][g], kljucevi[static_cast<size_t>(b)][g]);
        if (p != 0) return smer == GrupaIzvestaja::Redosled::Rastuci ? p < 0 : p > 0;
      }
      return false;
    });
    std::vector<QVariantList> redovi;
    redovi.reserve(static_cast<size_t>(n));
    for (int r : redosled) redovi.push_back(tok.podaci->red(r));
    tok.svoji = PodaciIzvestaja(tok.podaci->polja(), std::move(redovi));
    tok.podaci = &tok.svoji;
  }
  return true;
}

bool RasporedIzvestaja::imaRed(const Tok& tok, int red) const {
  while (red >= tok.podaci->brojRedova()) {
    if (!tok.glavni || !m_opcije->dopuni || !m_opcije->dopuni()) return false;
  }
  return true;
}

void RasporedIzvestaja::rasporediTok(Tok& tok, bool saZaglavljem) {
  // Rows read while the layout runs come after n; only a report without
  // groups is laid out so (see uzastopno), which needs no group ranges.
  int n = tok.podaci->brojRedova();
  const size_t brojGrupa = tok.izraziGrupa.size();
  if (saZaglavljem && tok.zaglavljeIzvestaja.postoji()) {
    KontekstIzraza k{tok.podaci, n > 0 ? 0 : -1, 0, n, strana()};
    if (!sekcija(tok, tok.zaglavljeIzvestaja, k)) return;
  }

  // Group values per row and where each group starts (a change at its level or above).
  std::vector<std::vector<QString>> kljucevi(static_cast<size_t>(n));
  for (int r = 0; r < n && brojGrupa > 0; ++r) {
    KontekstIzraza k{tok.podaci, r, 0, n, 1};
    for (const auto& izraz : tok.izraziGrupa)
      kljucevi[static_cast<size_t>(r)].push_back(formatirajVrednost(izraz->izracunaj(k), QString()));
  }
  // The first level whose value changes at row r (brojGrupa when none does).
  const auto promena = [&](int r) -> size_t {
    if (r == 0) return 0;
    for (size_t g = 0; g < brojGrupa; ++g) {
      if (kljucevi[static_cast<size_t>(r)][g] != kljucevi[static_cast<size_t>(r - 1)][g]) return g;
    }
    return brojGrupa;
  };
  std::vector<int> pocetakGrupe(brojGrupa, 0);

  for (int r = 0; imaRed(tok, r); ++r) {
    n = std::max(n, tok.podaci->brojRedova());
    const size_t nivo = promena(r);
    for (size_t g = nivo; g < brojGrupa; ++g) {
      pocetakGrupe[g] = r;
      if (!tok.zaglavljaGrupa[g].postoji()) continue;
      int kraj = r + 1;
      while (kraj < n && promena(kraj) > g) ++kraj;
      KontekstIzraza k{tok.podaci, r, r, kraj, strana()};
      if (!sekcija(tok, tok.zaglavljaGrupa[g], k)) return;
    }
    if (tok.detalj.postoji()) {
      KontekstIzraza k{tok.podaci, r, 0, n, strana()};
      if (!sekcija(tok, tok.detalj, k)) return;
    }
    if (tok.glavni) m_poslednjiRed = r + 1;
    const size_t sledeci = r + 1 < n ? promena(r + 1) : 0;
    for (size_t g = brojGrupa; g-- > sledeci;) {
      if (!tok.podnozjaGrupa[g].postoji()) continue;
      KontekstIzraza k{tok.podaci, r, pocetakGrupe[g], r + 1, strana()};
      if (!sekcija(tok, tok.podnozjaGrupa[g], k)) return;
    }
  }
  n = tok.podaci->brojRedova();
  if (tok.podnozjeIzvestaja.postoji()) {
    KontekstIzraza k{tok.podaci, n > 0 ? n - 1 : -1, 0, n, strana(), &tok.zbirovi};
    sekcija(tok, tok.podnozjeIzvestaja, k);
  }
}

int RasporedIzvestaja::strana() const {
  return std::max(1, m_dokument->brojStrana());
}

QString RasporedIzvestaja::tekstPolja(const PrevedenoPolje& p, const KontekstIzraza& k, const Tok& tok) const {
  const PoljeIzvestaja& polje = *p.polje;
  QString tekst;
  if (p.izraz) {
    // Most fields show one column as it stands: a number in a number's
    // format is formatted from its digits, any other value where the rows keep it.
    std::optional<QString> broj;
    if (const std::optional<Money> iznos = p.izraz->iznosPolja(k)) broj = p.format.tekstIznosa(*iznos);
    const QVariant* polje = broj ? nullptr : p.izraz->samoPolje(k);
    tekst = broj ? *std::move(broj) : polje != nullptr ? p.format.tekst(*polje) : p.format.tekst(p.izraz->izracunaj(k));
  } else if (p.slovima) {
    const auto iznos = [&](const std::shared_ptr<const IzrazIzvestaja>& izraz) {
      if (!izraz) return Money();
      const QVariant v = izraz->izracunaj(k);
      if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
      return Money::fromVariant(v).value_or(Money());
    };
    if (!tok.svega && !tok.ukupno) return polje.tekst;
    tekst = Slovima(IznosZaSlovima(iznos(tok.rabat), iznos(tok.porez), iznos(tok.svega), iznos(tok.ukupno)));
  } else {
    return polje.tekst;
  }
  // Values from the data are converted at every output; literal texts were converted once when filled.
  if (m_opcije->cirilica && polje.tag.isEmpty()) tekst = LatinicaUCirilicu(tekst);
  return tekst;
}

namespace {

using IzracunataSekcija = RasporedIzvestaja::IzracunataSekcija;

/// Whether a text breaks its line. A field's text is short: a plain pass
/// over its characters costs less than the general search.
bool imaPrelomReda(const QString& tekst) {
  return std::find(tekst.cbegin(), tekst.cend(), u'\n') != tekst.cend();
}

/// The texts and heights of a section's fields into `izr`, whose memory
/// serves placement after placement.
template <class Tekst>
const IzracunataSekcija& izracunajSekciju(IzracunataSekcija& izr, const Tekst& tekst,
                                          const std::vector<RasporedIzvestaja::PrevedenoPolje>& polja, double visina) {
  izr.tekstovi.resize(polja.size());
  izr.visine.resize(polja.size());
  izr.visina = visina;
  for (size_t i = 0; i < polja.size(); ++i) {
    const PoljeIzvestaja& p = *polja[i].polje;
    double h = p.visina;
    QString& t = izr.tekstovi[i];
    if (p.vrsta == VrstaPoljaIzvestaja::Tekst && p.vidljivo) {
      t = tekst(polja[i]);
      if (p.raste && !t.isEmpty()) {
        h = std::max(h, MeraTeksta::visina(p.font, t, p.sirina));
        izr.visina = std::max(izr.visina, visina + (h - p.visina));
      }
    } else {
      t.clear();
    }
    izr.visine[i] = h;
  }
  return izr;
}

}  // namespace

bool RasporedIzvestaja::sekcija(Tok& tok, const PrevedenaSekcija& s, const KontekstIzraza& kontekst) {
  if (m_prekinut) return false;
  const SekcijaIzvestaja& sek = *s.sekcija;
  KontekstIzraza k = kontekst;
  if (m_cekaNovaStrana || (sek.novaStranaPre && m_imaSadrzaj)) {
    m_cekaNovaStrana = false;
    zavrsiStranu();
    if (m_prekinut) return false;
    novaStrana(true);
  }
  k.strana = strana();
  const auto tekst = [&](const PrevedenoPolje& pp) { return tekstPolja(pp, k, tok); };
  // One buffer serves every section; the page's footer and header, made
  // below when the section goes onto a new page, have one of their own.
  double visina = izracunajSekciju(m_izracunata, tekst, s.polja, sek.visina).visina;
  if (m_y + visina > m_dno + 0.5 && m_imaSadrzaj) {
    zavrsiStranu();
    if (m_prekinut) return false;
    novaStrana(true);
    k.strana = strana();
    // Only the page's number differs on the new page.
    if (s.citaStranu) visina = izracunajSekciju(m_izracunata, tekst, s.polja, sek.visina).visina;
  }
  const double y = m_y;
  postavi(s, m_izracunata, tok.x, y);
  m_y = y + visina;
  m_imaSadrzaj = true;

  for (const PrevedenoPolje& pp : s.polja) {
    const PoljeIzvestaja& p = *pp.polje;
    if (p.vrsta != VrstaPoljaIzvestaja::Podizvestaj || !p.vidljivo || !m_opcije->podizvestaj) continue;
    auto pod = m_opcije->podizvestaj(p, k);
    if (!pod) continue;
    Tok podTok;
    podTok.definicija = &pod->definicija;
    podTok.svoji = std::move(pod->podaci);
    podTok.podaci = &podTok.svoji;
    podTok.x = tok.x + p.levo;
    podTok.glavni = false;
    if (!pripremiTok(podTok)) {
      m_prekinut = true;
      return false;
    }
    const double kraj = m_y;
    m_y = y + p.gore;
    rasporediTok(podTok, true);
    if (m_prekinut) return false;
    m_y = std::max(m_y, kraj);
  }
  if (sek.novaStranaPosle) m_cekaNovaStrana = true;
  return !m_prekinut;
}

void RasporedIzvestaja::postavi(const PrevedenaSekcija& s, const IzracunataSekcija& izr, double x, double y) {
  for (size_t i = 0; i < s.polja.size(); ++i) {
    const PrevedenoPolje& pp = s.polja[i];
    const PoljeIzvestaja& p = *pp.polje;
    if (!p.vidljivo || p.vrsta == VrstaPoljaIzvestaja::Podizvestaj) continue;
    if (p.vrsta == VrstaPoljaIzvestaja::Tekst && izr.tekstovi[i].isEmpty() && !p.okvir && !p.pozadina.isValid())
      continue;
    if (!pp.izgled) pp.izgled = izgledPolja(pp);
    if (*pp.izgled < 0) continue;
    const bool prelom = p.vrsta == VrstaPoljaIzvestaja::Tekst && (p.raste || imaPrelomReda(izr.tekstovi[i]));
    const PrevedenoPolje::Mesto mesto{0, x + p.levo, y + p.gore, izr.visine[i], prelom};
    if (!pp.mesto || pp.mesto->levo != mesto.levo || pp.mesto->gore != mesto.gore || pp.mesto->visina != mesto.visina ||
        pp.mesto->prelom != mesto.prelom) {
      pp.mesto = mesto;
      pp.mesto->broj = m_dokument->mesto(static_cast<quint32>(*pp.izgled),
                                         QRectF(mesto.levo, mesto.gore, p.sirina, mesto.visina), prelom);
    }
    m_dokument->dodajStavku(pp.mesto->broj, izr.tekstovi[i]);
  }
}

qint64 RasporedIzvestaja::izgledPolja(const PrevedenoPolje& pp) {
  const PoljeIzvestaja& p = *pp.polje;
  StavkaStrane st;
  st.boja = p.boja;
  st.debljina = p.debljina;
  switch (p.vrsta) {
    case VrstaPoljaIzvestaja::Tekst:
      st.vrsta = StavkaStrane::Vrsta::Tekst;
      st.font = p.font;
      st.poravnanje = p.poravnanje;
      st.pozadina = p.pozadina;
      st.okvir = p.okvir;
      st.bojaOkvira = p.boja;
      // A literal text is the same on every page: the look keeps it once.
      st.tekst = p.tekst;
      return m_dokument->izgled(st, !pp.izraz && !pp.slovima);
    case VrstaPoljaIzvestaja::Linija:
      st.vrsta = StavkaStrane::Vrsta::Linija;
      break;
    case VrstaPoljaIzvestaja::Okvir:
      st.vrsta = StavkaStrane::Vrsta::Okvir;
      st.pozadina = p.pozadina;
      st.okvir = p.okvir;
      st.bojaOkvira = p.boja;
      break;
    case VrstaPoljaIzvestaja::Slika:
      st.vrsta = StavkaStrane::Vrsta::Slika;
      st.slika = slika(p.slika);
      if (st.slika.isNull()) return -1;
      break;
    case VrstaPoljaIzvestaja::Podizvestaj:
      return -1;
  }
  return m_dokument->izgled(st, false);
}

void RasporedIzvestaja::novaStrana(bool saZaglavljem) {
  m_dokument->novaStrana();
  m_stranaZavrsena = false;
  m_y = m_strana.gore;
  const PrevedenaSekcija& podnozje = m_glavniTok->podnozjeStrane;
  m_dno = m_dokument->velicina.height() - m_strana.dole - (podnozje.postoji() ? podnozje.sekcija->visina : 0);
  m_imaSadrzaj = false;
  m_prviRedStrane = m_poslednjiRed;
  // The page header reads the page's first row; the rows before the last
  // page's last one are read no more.
  if (m_otpustaRedove && m_prviRedStrane > 1) otpustiRedove(*m_glavniTok, m_prviRedStrane - 1);
  if (saZaglavljem) zaglavljeStrane();
}

void RasporedIzvestaja::zaglavljeStrane() {
  Tok& tok = *m_glavniTok;
  if (!tok.zaglavljeStrane.postoji()) return;
  const int n = tok.podaci->brojRedova();
  KontekstIzraza k{tok.podaci, std::min(m_poslednjiRed, n - 1), m_prviRedStrane, m_prviRedStrane, strana()};
  const auto tekst = [&](const PrevedenoPolje& pp) { return tekstPolja(pp, k, tok); };
  const IzracunataSekcija& izr =
      izracunajSekciju(m_izracunataStrane, tekst, tok.zaglavljeStrane.polja, tok.zaglavljeStrane.sekcija->visina);
  postavi(tok.zaglavljeStrane, izr, tok.x, m_y);
  m_y += izr.visina;
}

void RasporedIzvestaja::zavrsiStranu() {
  Tok& tok = *m_glavniTok;
  if (tok.podnozjeStrane.postoji()) {
    const int n = tok.podaci->brojRedova();
    KontekstIzraza k{tok.podaci, std::min(m_poslednjiRed, n) - 1, m_prviRedStrane, m_poslednjiRed, strana()};
    const auto tekst = [&](const PrevedenoPolje& pp) { return tekstPolja(pp, k, tok); };
    const IzracunataSekcija& izr =
        izracunajSekciju(m_izracunataStrane, tekst, tok.podnozjeStrane.polja, tok.podnozjeStrane.sekcija->visina);
    postavi(tok.podnozjeStrane, izr, tok.x,
            m_dokument->velicina.height() - m_strana.dole - tok.podnozjeStrane.sekcija->visina);
  }
  m_dokument->zavrsiStranu();
  m_stranaZavrsena = true;
  if (m_opcije->napredak && !m_opcije->napredak(m_dokument->brojStrana())) m_prekinut = true;
}

QImage RasporedIzvestaja::slika(const QString& putanja) {
  if (putanja.isEmpty()) return {};
  QString puna = putanja;
  if (QFileInfo(puna).isRelative() && m_opcije != nullptr && !m_opcije->folderSlika.isEmpty())
    puna = joinPath(m_opcije->folderSlika, putanja);
  const auto it = m_slike.constFind(puna);
  if (it != m_slike.constEnd()) return *it;
  QImage s(puna);
  m_slike.insert(puna, s);
  return s;
}

}  // namespace orsek

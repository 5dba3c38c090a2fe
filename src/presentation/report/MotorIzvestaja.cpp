#include "presentation/report/MotorIzvestaja.h"

#include "foundation/Connection.h"
#include "foundation/Globals.h"
#include "foundation/Paths.h"
#include "foundation/PorukaNeuspeha.h"
#include "foundation/Recordset.h"
#include "foundation/SqlIdentifier.h"
#include "presentation/report/Izvestaji.h"

#include <QFileInfo>

#include <limits>

namespace orsek {

QString MotorIzvestaja::tekstGreske(int broj, const QString& opis) {
  switch (broj) {
    case 1000:
      return QStringLiteral("Nemoguce je pokrenuti izvestaj (proverite da li je MSXML.DLL prisutan u sistemu)");
    case 1001:
      return QStringLiteral("Definicija izveštaja nije pravilno instalirana. Tražite od ") + kProizvodjac +
             QStringLiteral(" odgovarajući XML fajl");
    case 1002:
      return QStringLiteral("Ovaj izveštaj ne postoji u definiciji izveštaja (XML fajlu)");
    case 1003:
      return QStringLiteral("Nije pravilno instalirana podrška za baze podataka (MSADO15.DLL)");
    case 1004:
      return QStringLiteral("Konekcija prema bazi podataka nije ispravno podešena");
    case 1005:
      return QStringLiteral("Nemogu da otvorim odgovarajući izvor podataka (proveri RecordSource string)");
    case 1013:
      return QStringLiteral("Nemogu da sortiram listu");
    case 1017:
      return QStringLiteral("Neispravan skript u izveštaju");
    default:
      return opis;
  }
}

QString MotorIzvestaja::porukaGreske(int broj, const QString& opis) {
  return QStringLiteral("Desila se greška kod štampe izveštaja: ") + QString::number(broj) + QStringLiteral("\r\n") +
         tekstGreske(broj, opis);
}

bool MotorIzvestaja::ucitaj(const QString& definicioniFajl, const QString& ime) {
  m_fajl = definicioniFajl;
  m_ime = ime;
  m_definicija.reset();
  m_popunjen = false;
  m_podizvestaji.clear();
  m_porukaUcitavanja.clear();
  m_brojGreske = 0;
  if (!m_citac.ucitaj(definicioniFajl, ime)) {
    if (m_citac.greska() == GreskaDefinicije::FajlNedostupan) {
      m_porukaUcitavanja =
          QStringLiteral("Izveštaj koji ste tražili nije trenutno dostupan za prikaz i štampu. Nazovite ") +
          kProizvodjac + QStringLiteral(" i tražite da Vam se pošalje definicija izveštaja ") +
          fajlZaPoruku(definicioniFajl);
      m_brojGreske = 0;
    } else {
      m_brojGreske = static_cast<int>(GreskaDefinicije::NeispravanFajl);
      m_greska = m_citac.opis();
      m_porukaUcitavanja = porukaGreske(m_brojGreske, m_greska);
    }
    return false;
  }
  m_definicija = m_citac.izvestaj(ime);
  if (!m_definicija) {
    m_brojGreske = static_cast<int>(GreskaDefinicije::NemaIzvestaja);
    m_greska = ime;
    m_porukaUcitavanja = porukaGreske(m_brojGreske, m_greska);
    return false;
  }
  return true;
}

void MotorIzvestaja::postaviPodatke(Recordset* rs, const UslovIzvestaja& uslov, std::optional<NaredbaIzvestaja> upit) {
  m_rs = rs;
  m_uslov = uslov;
  m_upit = std::move(upit);
}

Connection* MotorIzvestaja::veza() {
  if (gKonekcija) {
    // The working connection that lost its server tries it again; while the
    // server is away it is the one that says so, in words.
    const bool dostupna = gKonekcija->restoreIfLost();
    if (gKonekcija->isOpen() || !dostupna) return gKonekcija.get();
  }
  if (gKonekcijaString.isEmpty()) return nullptr;
  if (!m_svojaVeza) m_svojaVeza = std::make_unique<Connection>(gKonekcijaString);
  return m_svojaVeza.get();
}

QHash<QString, QString> MotorIzvestaja::parametriUpita() const {
  QHash<QString, QString> parametri;
  for (const auto& [ime, vrednost] : m_parametri) {
    if (!ime.isEmpty() && !parametri.contains(ime)) parametri.insert(ime, vrednost);
  }
  return parametri;
}

QString MotorIzvestaja::upit() const {
  if (m_upit) return m_upit->sql;
  return m_definicija ? m_definicija->upit : QString();
}

std::optional<NaredbaIzvestaja> MotorIzvestaja::naredba(QString& opis) const {
  if (!m_definicija) return std::nullopt;
  return naredbaIzvestaja(m_upit.value_or(NaredbaIzvestaja{m_definicija->upit, {}}), *m_definicija, parametriUpita(),
                          m_uslov, opis);
}

bool MotorIzvestaja::otvoriPodatke(Recordset& rs, QString& opis) {
  Connection* konekcija = veza();
  const auto n = naredba(opis);
  if (!n) return false;
  if (konekcija == nullptr) return false;
  return otvoriNaredbuIzvestaja(*konekcija, *n, m_uslov.predikat, rs, opis);
}

void MotorIzvestaja::neuspehPodataka(GreskaPodataka greska, const QString& opis, Connection* konekcija) {
  m_brojGreske = static_cast<int>(greska);
  m_greska = opis;
  if (konekcija != nullptr && !PorukaSpoljnogNeuspeha(*konekcija).isEmpty())
    m_spoljni = PorukaGreskeKomande(*konekcija);
}

bool MotorIzvestaja::citajPodatke(PodaciIzvestaja& podaci, CitacPodataka& citac, int prvih,
                                  const std::function<bool()>& dalje) {
  if (m_rs != nullptr && m_rs->isOpen()) {
    podaci = PodaciIzvestaja::izRecordseta(*m_rs, m_uslov.predikat, dalje);
    return true;
  }
  Connection* konekcija = veza();
  if (konekcija == nullptr) {
    m_brojGreske = static_cast<int>(GreskaPodataka::Konekcija);
    m_greska.clear();
    return false;
  }
  // A server that cannot be reached is told as such, not as a connection
  // set up wrongly.
  if (!konekcija->isOpen() && !PorukaSpoljnogNeuspeha(*konekcija).isEmpty()) {
    m_brojGreske = static_cast<int>(GreskaPodataka::Konekcija);
    m_greska = konekcija->lastErrorText();
    m_spoljni = PorukaGreskeKomande(*konekcija);
    return false;
  }
  if (!konekcija->isOpen() && !konekcija->open()) {
    neuspehPodataka(GreskaPodataka::Konekcija, konekcija->lastErrorText(), konekcija);
    return false;
  }
  QString opis;
  const auto n = naredba(opis);
  if (!n) {
    neuspehPodataka(GreskaPodataka::IzvorPodataka, opis, nullptr);
    return false;
  }
  if (m_uslov.predikat) {
    // A condition on the rows in memory needs them all first.
    Recordset rs;
    if (!otvoriNaredbuIzvestaja(*konekcija, *n, m_uslov.predikat, rs, opis)) {
      neuspehPodataka(GreskaPodataka::IzvorPodataka, opis, konekcija);
      return false;
    }
    podaci = PodaciIzvestaja::izRecordseta(rs, {}, dalje);
    return true;
  }
  citac.citajSamo(RasporedIzvestaja::citanaPolja(*m_definicija));
  if (!citac.otvori(*konekcija, *n, prvih, podaci, opis)) {
    neuspehPodataka(GreskaPodataka::IzvorPodataka, opis, konekcija);
    return false;
  }
  citac.dopuni(podaci, m_velicine.koraka);
  return true;
}

std::optional<PodaciPodizvestaja> MotorIzvestaja::podizvestaj(const PoljeIzvestaja& polje, const KontekstIzraza& k,
                                                              const UlazPunjenja& ulaz) {
  const QString kljuc = polje.podizvestaj.toLower();
  if (!m_podizvestaji.contains(kljuc)) {
    auto definicija = m_citac.izvestaj(polje.podizvestaj);
    if (!definicija) return std::nullopt;
    PunjenjeIzvestaja punjenje;
    UlazPunjenja ulazPod = ulaz;
    ulazPod.visinaDetalja = 0;
    punjenje.popuni(*definicija, ulazPod);
    m_podizvestaji.insert(kljuc, std::move(*definicija));
  }
  PodaciPodizvestaja pod;
  pod.definicija = m_podizvestaji.value(kljuc);
  const bool sluzbeni = polje.ime.compare(u"Subreport", Qt::CaseInsensitive) == 0;
  if (sluzbeni && m_usluge) {
    pod.definicija.upit = gRadnaGodina.toInt() >= 2013 ? QStringLiteral("SELECT * From PorezRacuniUslPDV2 as Racun")
                                                       : QStringLiteral("SELECT * From PorezRacuniUslPDV as Racun");
  }
  UslovIzvestaja uslov;
  if (!polje.veze.isEmpty()) {
    QStringList delovi;
    for (const auto& [podPolje, glavnoPolje] : polje.veze) {
      // Link names come from the definition file: only plain column names go into the query.
      if (!isSqlIdentifier(podPolje)) return std::nullopt;
      delovi.append(podPolje + QStringLiteral(" = ?"));
      const int kolona = k.podaci != nullptr ? k.podaci->kolona(glavnoPolje) : -1;
      uslov.vrednosti.append(k.podaci != nullptr ? k.podaci->vrednost(k.red, kolona) : QVariant());
    }
    uslov.uslov = delovi.join(QStringLiteral(" AND "));
  } else if (sluzbeni) {
    // An unlinked SUBREPORT shows the rows the caller chose for the whole report.
    uslov = m_uslov;
  }
  Connection* konekcija = veza();
  if (konekcija == nullptr) return std::nullopt;
  const QHash<QString, QString> parametri = parametriUpita();
  QString opis;
  if (citajPodatkeUpita(*konekcija, pod.definicija, parametri, uslov, pod.podaci, opis) != GreskaPodataka::Nema)
    return std::nullopt;
  return pod;
}

IshodIzvestaja MotorIzvestaja::napravi(const UlazPunjenja& ulaz, const std::function<bool(int)>& napredak) {
  m_brojGreske = 0;
  m_greska.clear();
  m_spoljni.clear();
  // A new document: one shown before keeps its pages for whoever shows it.
  m_dokument = std::make_shared<DokumentIzvestaja>();
  if (!m_definicija) return IshodIzvestaja::NijeUcitan;
  if (napredak && !napredak(0)) return IshodIzvestaja::Prekinut;
  // The window answers while the rows are read, and a stop ends the reading.
  bool prekinut = false;
  const auto dalje = [&] {
    if (napredak && !napredak(0)) prekinut = true;
    return !prekinut;
  };
  // A report laid out as its rows come gets the first page's rows first and
  // the rest when the layout reaches them; one that looks ahead gets them all
  // first, the window answering between every few hundred. No statement
  // stays open while the window answers.
  const bool uzastopno = RasporedIzvestaja::uzastopno(*m_definicija);
  PodaciIzvestaja podaci;
  CitacPodataka citac(m_velicine.dela);
  m_najviseRedova = 0;
  const auto izbroj = [&] { m_najviseRedova = std::max(m_najviseRedova, podaci.drzanihRedova(citac.redovi())); };
  if (!citajPodatke(podaci, citac, uzastopno ? m_velicine.prveStrane : std::numeric_limits<int>::max(), dalje))
    return IshodIzvestaja::Greska;
  izbroj();
  const auto neuspehCitanja = [&] {
    m_dokument = std::make_shared<DokumentIzvestaja>();
    neuspehPodataka(GreskaPodataka::IzvorPodataka, citac.greska(), veza());
    return IshodIzvestaja::Greska;
  };
  if (citac.neuspeh()) return neuspehCitanja();
  if (prekinut || (napredak && !napredak(0))) return IshodIzvestaja::Prekinut;
  if (podaci.brojRedova() == 0) return IshodIzvestaja::NemaPodataka;
  while (!uzastopno && citac.dopuni(podaci, m_velicine.koraka) == CitacPodataka::Ostatak::Dodati) {
    izbroj();
    if (!dalje()) return IshodIzvestaja::Prekinut;
  }
  if (citac.neuspeh()) return neuspehCitanja();
  if (!m_popunjen) {
    PunjenjeIzvestaja punjenje;
    punjenje.popuni(*m_definicija, ulaz);
    m_popunjen = true;
  }
  // First rows that came back otherwise when the rest was read were laid out
  // from rows that are no more: the layout stops and starts again over the
  // rows read the second time.
  bool ponovo = false;
  RasporedIzvestaja::Opcije opcije;
  opcije.cirilica = ulaz.cirilica;
  opcije.folderSlika = QFileInfo(m_fajl).absolutePath();
  opcije.napredak = [&](int strana) { return !ponovo && !citac.neuspeh() && (!napredak || napredak(strana)); };
  opcije.pozadina = m_pozadina;
  if (uzastopno) {
    opcije.dopuni = [&] {
      const CitacPodataka::Ostatak o = citac.dopuni(podaci, m_velicine.koraka);
      izbroj();
      ponovo = ponovo || o == CitacPodataka::Ostatak::Zamenjeni;
      return o == CitacPodataka::Ostatak::Dodati;
    };
  }
  // Rows laid out go, but for first rows that are still to be compared with
  // the same rows read again.
  opcije.otpusti = [&](int red) {
    if (!ponovo && !citac.poredi()) podaci.otpusti(red);
  };
  opcije.podizvestaj = [this, &ulaz](const PoljeIzvestaja& polje, const KontekstIzraza& k) {
    return podizvestaj(polje, k, ulaz);
  };
  RasporedIzvestaja raspored;
  bool rasporedjen = raspored.rasporedi(*m_definicija, podaci, opcije, *m_dokument);
  if (ponovo && !citac.neuspeh()) {
    m_dokument = std::make_shared<DokumentIzvestaja>();
    if (podaci.brojRedova() == 0) return IshodIzvestaja::NemaPodataka;
    ponovo = false;
    raspored = RasporedIzvestaja();
    rasporedjen = raspored.rasporedi(*m_definicija, podaci, opcije, *m_dokument);
  }
  // Rows that failed while the pages were laid out leave no pages that stop short.
  if (citac.neuspeh()) return neuspehCitanja();
  if (rasporedjen) return IshodIzvestaja::Uspeh;
  if (raspored.prekinut() && raspored.greska().isEmpty()) return IshodIzvestaja::Prekinut;
  m_dokument = std::make_shared<DokumentIzvestaja>();
  m_brojGreske = 1017;
  m_greska = raspored.greska();
  return IshodIzvestaja::Greska;
}

}  // namespace orsek

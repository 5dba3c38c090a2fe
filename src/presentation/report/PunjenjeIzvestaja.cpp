/*
 * Fills a report definition in place with company data and the caller's values, matching fields by
 * name. popuni first runs otvaranje, which sets the titles and parameters and chooses the
 * letterhead's address, text and picture, then passes each section through sekcija. These
 * letterhead values are members shared by both steps, and a section may change the text for the
 * fields after it, so the order of sections and fields matters. Fixed company fields are written
 * after the parameters and can replace them.
 */
#include "presentation/report/PunjenjeIzvestaja.h"

#include "foundation/Cirilica.h"
#include "foundation/ConnectionString.h"
#include "foundation/Firma.h"
#include "foundation/Globals.h"

#include <QFileInfo>
#include <QImageReader>

namespace orsek {

namespace {

const QString kUnicodeFont = QStringLiteral("DejaVu Sans");

void postaviTekst(DefinicijaIzvestaja& d, const QString& ime, const QString& tekst) {
  for (PoljeIzvestaja* p : d.poljaImena(ime)) {
    p->tekst = tekst;
    // The layout evaluates the text of a computed field as an expression, so a literal must clear
    // the flag.
    p->izracunat = false;
  }
}

bool slikaSeCita(const QString& putanja) {
  // No picture counts as readable, so letterhead kind 0, which clears the path, does not fall back
  // to the company name in the MEMORANDUM branch.
  if (putanja.isEmpty()) return true;
  QImageReader citac(putanja);
  return citac.canRead();
}

}  // namespace

QString PunjenjeIzvestaja::adresnaLinija() {
  QString linija = gFirmaAdresa.isEmpty() ? QString() : gFirmaAdresa + QStringLiteral(", ");
  if (!gFirmaTelefon.isEmpty()) linija += QStringLiteral("Telefon: ") + gFirmaTelefon + QStringLiteral(", ");
  if (!gFirmaFax.isEmpty()) linija += QStringLiteral("Fax: ") + gFirmaFax + QStringLiteral(", ");
  if (!gFirmaMaticniBroj.isEmpty())
    linija += QStringLiteral("matični broj: ") + gFirmaMaticniBroj + QStringLiteral(", ");
  if (!gFirmaSifraDelatnosti.isEmpty())
    linija += QStringLiteral("šifra delatnosti: ") + gFirmaSifraDelatnosti + QStringLiteral(" ");
  // The line break belongs to the VAT number: without one, the PIB stays on the first line.
  if (!gFirmaRegBroj.isEmpty()) linija += QStringLiteral("\r\nPDV reg. broj: ") + gFirmaRegBroj + QStringLiteral(", ");
  if (!gFirmaPIB.isEmpty()) linija += QStringLiteral("PIB: ") + gFirmaPIB + QStringLiteral(", ");
  // Drops the separator left by the last part: an address "A 1" and PIB "123" give "A 1, PIB:
  // 123".
  if (linija.endsWith(QStringLiteral(", "))) linija.chop(2);
  return linija;
}

QString PunjenjeIzvestaja::imeBaze(const QString& konekcija) {
  const ConnectionString cs(konekcija);
  // Only the catalog, the data source and the DSN are read, in that order, so a user name in the
  // string does not reach the report.
  if (!cs.catalog().isEmpty()) return cs.catalog();
  if (!cs.dataSource().isEmpty()) return cs.dataSource();
  return cs.value(QStringLiteral("DSN"));
}

QString PunjenjeIzvestaja::ziroRacuni(const QString& ziroRacuniProzora, int& velicina) {
  if (!ziroRacuniProzora.isEmpty()) {
    // Zero tells the caller to keep the field's own font size.
    velicina = 0;
    return QStringLiteral("Žiro račun:\n") + ziroRacuniProzora;
  }
  QString tekst = gFirmaZiroRacun + QStringLiteral(" - ") + gFirmaBanka;
  const std::pair<const QString*, const QString*> dodatni[] = {
      {&gFirmaZiroRacun1, &gFirmaBanka1}, {&gFirmaZiroRacun2, &gFirmaBanka2}, {&gFirmaZiroRacun3, &gFirmaBanka3}};
  for (const auto& [racun, banka] : dodatni) {
    if (!racun->isEmpty()) tekst += u'\n' + *racun + QStringLiteral(" - ") + *banka;
  }
  // The size depends on the last account alone: 10 points when it is filled, even if the two
  // before it are empty, else 11.
  velicina = gFirmaZiroRacun3.isEmpty() ? 11 : 10;
  return tekst;
}

void PunjenjeIzvestaja::popuni(DefinicijaIzvestaja& d, const UlazPunjenja& ulaz) {
  otvaranje(d, ulaz);
  // In the order the sections first come out: headers, detail, footers.
  std::vector<SekcijaIzvestaja*> redosled{&d.zaglavljeIzvestaja, &d.zaglavljeStrane};
  for (GrupaIzvestaja& g : d.grupe) redosled.push_back(&g.zaglavlje);
  redosled.push_back(&d.detalj);
  // Group footers go from the innermost group outwards, as groups close.
  for (auto it = d.grupe.rbegin(); it != d.grupe.rend(); ++it) redosled.push_back(&it->podnozje);
  redosled.push_back(&d.podnozjeStrane);
  redosled.push_back(&d.podnozjeIzvestaja);
  for (SekcijaIzvestaja* s : redosled) sekcija(d, *s, ulaz);
}

void PunjenjeIzvestaja::otvaranje(DefinicijaIzvestaja& d, const UlazPunjenja& ulaz) {
  m_adresa = adresnaLinija();
  if (!ulaz.naslovDokumenta.isEmpty()) postaviTekst(d, QStringLiteral("NaslovDokumenta"), ulaz.naslovDokumenta);
  if (!ulaz.uslovDokumenta.isEmpty()) postaviTekst(d, QStringLiteral("lblUslov"), ulaz.uslovDokumenta);
  // The connection string may carry a user name; a printout shows only the database.
  postaviTekst(d, QStringLiteral("conString"), imeBaze(gKonekcijaString));
  // Parameters come after the title and condition, so one with the same field name replaces them;
  // of two with one name, the later wins.
  for (const auto& [ime, vrednost] : ulaz.parametri) {
    if (ime.isEmpty()) continue;
    for (PoljeIzvestaja* p : d.poljaImena(ime)) {
      if (ime.compare(u"picQrcode", Qt::CaseInsensitive) == 0) {
        p->slika = vrednost;
        // The value is a picture path, and a text field would print it as text.
        if (p->vrsta == VrstaPoljaIzvestaja::Tekst) p->vrsta = VrstaPoljaIzvestaja::Slika;
      } else {
        p->tekst = vrednost;
        p->izracunat = false;
      }
    }
  }
  // Kind 0 clears everything, 1 gives name and picture without the address, 2 adds the address,
  // and 3 gives name and address without a picture. Any other kind keeps the text and picture held
  // from before.
  switch (ulaz.memorandum) {
    case 0:
      m_adresa.clear();
      m_tekstMemoranduma.clear();
      m_slikaMemoranduma.clear();
      break;
    case 1:
      m_adresa.clear();
      m_tekstMemoranduma = gFirmaNaziv;
      if (!gFirmaSlika.isEmpty()) m_slikaMemoranduma = gFirmaSlika;
      break;
    case 2:
      m_tekstMemoranduma = gFirmaNaziv;
      if (!gFirmaSlika.isEmpty()) m_slikaMemoranduma = gFirmaSlika;
      break;
    case 3:
      m_tekstMemoranduma = gFirmaNaziv;
      m_slikaMemoranduma.clear();
      break;
    default:
      break;
  }
  if (ulaz.visinaDetalja != 0) d.detalj.visina = ulaz.visinaDetalja;
}

void PunjenjeIzvestaja::sekcija(DefinicijaIzvestaja& d, SekcijaIzvestaja& s, const UlazPunjenja& ulaz) {
  bool memorandumPostavljen = false;
  bool imaTekstMemo = false;
  for (PoljeIzvestaja& p : s.polja) {
    if (p.tag.isEmpty() && ulaz.cirilica) p.font.setFamily(kUnicodeFont);
    const QString ime = p.ime.toUpper();
    // Whether the field's text may be turned into Cyrillic below. Unknown names keep true, so
    // plain captions are converted; branches for numbers and the database name clear it.
    bool oznacen = true;
    // Keeps the definition's own text when the company value is empty, while postavi overwrites it
    // even with an empty value.
    const auto akoNijePrazno = [&](const QString& vrednost) {
      if (!vrednost.isEmpty()) {
        p.tekst = vrednost;
        p.izracunat = false;
      }
    };
    const auto postavi = [&](const QString& vrednost) {
      p.tekst = vrednost;
      p.izracunat = false;
    };
    if (ime == u"ZIRORACUNI") {
      int velicina = 0;
      postavi(ziroRacuni(ulaz.ziroRacuni, velicina));
      if (velicina > 0) p.font.setPointSizeF(velicina);
    } else if (ime == u"ZIRORACUN") {
      postavi(QStringLiteral("Ž. R.: ") + gFirmaZiroRacun + QStringLiteral(" - ") + gFirmaBanka);
    } else if (ime == u"ZIRORACUN1" || ime == u"ZIRORACUN2" || ime == u"ZIRORACUN3") {
      const int n = ime.right(1).toInt();
      const QString& racun = n == 1 ? gFirmaZiroRacun1 : (n == 2 ? gFirmaZiroRacun2 : gFirmaZiroRacun3);
      const QString& banka = n == 1 ? gFirmaBanka1 : (n == 2 ? gFirmaBanka2 : gFirmaBanka3);
      if (!racun.isEmpty())
        postavi(QStringLiteral("Ž. R.: ") + racun + QStringLiteral(" - ") + banka);
      else
        oznacen = false;
    } else if (ime == u"PIB0" || ime == u"PIB") {
      postavi(gFirmaPIB);
      oznacen = false;
    } else if (ime == u"HREGBROJ" || ime == u"PDVREGBROJ") {
      akoNijePrazno(gFirmaRegBroj);
      oznacen = false;
    } else if (ime == u"SUBREPORT") {
      p.vidljivo = ulaz.prikaziPodizvestaj;
      oznacen = false;
    } else if (ime == u"USLOVDOKUMENTA" || ime == u"NASLOVDOKUMENTA") {
      // Keep their text; the title was filled as the report opened.
    } else if (ime == u"IMEFIRME") {
      akoNijePrazno(gFirmaIme);
    } else if (ime == u"HFIRMA") {
      akoNijePrazno(gFirmaNaziv);
    } else if (ime == u"MEMORANDUM") {
      oznacen = false;
      // An unreadable picture leaves the company name as the letterhead text, which TEKSTMEMO
      // fields handled later pick up.
      if (slikaSeCita(m_slikaMemoranduma)) {
        p.slika = m_slikaMemoranduma;
        memorandumPostavljen = true;
      } else {
        p.slika.clear();
        m_tekstMemoranduma = gFirmaNaziv;
      }
      if (ulaz.memorandum == 1) p.visina = d.zaglavljeStrane.visina;
    } else if (ime == u"TEKSTMEMO") {
      postavi(m_tekstMemoranduma);
      imaTekstMemo = true;
    } else if (ime == u"TEKSTMEMO0" || ime == u"TEKSTMEMO1") {
      postavi(gFirmaNaziv);
    } else if (ime == u"ADRESAFIRME") {
      postavi(m_adresa);
    } else if (ime == u"ADRESAFIRME0" || ime == u"ADRESAFIRME1") {
      postavi(gFirmaMesto + QStringLiteral(", ") + gFirmaAdresa);
    } else if (ime == u"ARTIKALCTL" || ime == u"BARKODSLIKA" || ime == u"SLOVIMA" || ime == u"CENACTL") {
      oznacen = false;
    } else if (ime == u"FAKCENACTL" || ime == u"FAKCENACTL1" || ime == u"MARZAPRCTL" || ime == u"MARZACTL") {
      p.vidljivo = false;
      oznacen = false;
    } else if (ime == u"CONSTRING") {
      // Written again after the parameters, so a parameter of this name cannot put a full
      // connection string on the printout.
      postavi(imeBaze(gKonekcijaString));
      oznacen = false;
    } else if (ime == u"HADRESAFIRME") {
      akoNijePrazno(gFirmaAdresa);
    } else if (ime == u"HMESTO") {
      akoNijePrazno(gFirmaMesto);
    } else if (ime == u"HOPSTINA") {
      akoNijePrazno(gFirmaOpstina.isEmpty() ? gFirmaMesto : gFirmaOpstina);
    } else if (ime == u"HTELEFON") {
      akoNijePrazno(gFirmaTelefon);
      oznacen = false;
    } else if (ime == u"HFAX") {
      akoNijePrazno(gFirmaFax);
      oznacen = false;
    } else if (ime == u"HMATICNIBROJ") {
      akoNijePrazno(gFirmaMaticniBroj);
      oznacen = false;
    } else if (ime == u"HPIB") {
      akoNijePrazno(gFirmaPIB);
      oznacen = false;
    } else if (ime == u"HSIFRADELATNOSTI") {
      akoNijePrazno(gFirmaSifraDelatnosti);
      oznacen = false;
    }
    // Expressions are left alone, since converting them would change the field names inside; their
    // results are converted at output by the layout.
    if (ulaz.cirilica && oznacen && !p.izracunat && p.tag.isEmpty() && p.vrsta == VrstaPoljaIzvestaja::Tekst)
      p.tekst = LatinicaUCirilicu(p.tekst);
  }

  // The letterhead text of the report header, the page header and the first two group headers.
  if (s.broj != 1 && s.broj != 3 && s.broj != 5 && s.broj != 7) return;
  // Both flags cover this section only: a picture placed in another section does not count here.
  if (!imaTekstMemo) return;
  // Writes to the TekstMemo fields of the whole definition, not just this section, and shows them
  // again if they were hidden. It converts the script itself because the loop above has already
  // finished.
  const auto tekstMemo = [&](const QString& tekst) {
    for (PoljeIzvestaja* p : d.poljaImena(QStringLiteral("TekstMemo"))) {
      p->tekst = ulaz.cirilica && p->tag.isEmpty() ? LatinicaUCirilicu(tekst) : tekst;
      p->izracunat = false;
      p->vidljivo = true;
    }
  };
  if (memorandumPostavljen) {
    if (ulaz.memorandum == 1 || ulaz.memorandum == 2) {
      // The picture stands in for the text in these two kinds.
      for (PoljeIzvestaja* p : d.poljaImena(QStringLiteral("TekstMemo"))) p->vidljivo = false;
    }
  } else if (ulaz.memorandum == 1 || ulaz.memorandum == 2) {
    if (!m_tekstMemoranduma.isEmpty()) tekstMemo(m_tekstMemoranduma);
  } else {
    // The file name is compared in capitals by its ending, so "x/MojeFakture.xml" gets no company
    // name here, and neither does a report whose name starts with "Lager".
    const QString fajl = QFileInfo(ulaz.definicioniFajl).fileName().toUpper();
    if (!fajl.endsWith(QStringLiteral("FAKTURE.XML")) && !d.ime.toUpper().startsWith(QStringLiteral("LAGER")))
      tekstMemo(gFirmaNaziv);
  }
}

}  // namespace orsek

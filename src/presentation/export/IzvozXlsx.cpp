// The Excel exports (.xlsx through libxlsxwriter).

#include "presentation/export/IzvozPomoc.h"
#include "presentation/export/IzvozTabele.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>

namespace orsek {

namespace {

using izvoz::Celija;
using izvoz::IzlaznaKolona;

constexpr lxw_row_t kRedFirme = 0;         // A1
constexpr lxw_row_t kRedMesta = 1;         // A2
constexpr lxw_row_t kRedNaslova = 3;       // A4
constexpr lxw_row_t kRedKolona = 4;        // row 5
// Rows count from 0 in the library. This value is also the number of rows above the data, and
// izvezi adds it when it checks whether the table fits the sheet.
constexpr lxw_row_t kPrviRedPodataka = 5;  // row 6
constexpr double kVelicinaNaslova = 18;
// Excel's colour index 15 of the default palette: grey 25 %.
constexpr lxw_color_t kSivaBoja = 0xC0C0C0;

// The formats one column needs.
struct FormatiKolone {
  // The workbook owns every format and frees them when it is closed, so these pointers must not be
  // kept past workbook_close. tekst may be the same pointer as kolona.
  lxw_format* kolona = nullptr;  // the column's number format, alignment, font
  lxw_format* tekst = nullptr;   // text cells
  lxw_format* datum = nullptr;   // date cells
  lxw_format* datumVreme = nullptr;
  bool datumFormatKolone = false;  // the column's own format shows dates
  lxw_format* naslov = nullptr;    // the caption: grey, wrapped
};

// Each call adds a separate format to the workbook, so a later change to one, such as the grey of
// a caption, leaves the column's other formats alone. An empty formatBroja leaves the number
// format at the library's default.
lxw_format* noviFormat(lxw_workbook* wb, const IzlaznaKolona& k, const QString& formatBroja) {
  lxw_format* f = workbook_add_format(wb);
  if (!formatBroja.isEmpty()) format_set_num_format(f, formatBroja.toUtf8().constData());
  if (k.format.poravnanje == Poravnanje::Levo) format_set_align(f, LXW_ALIGN_LEFT);
  if (k.format.poravnanje == Poravnanje::Desno) format_set_align(f, LXW_ALIGN_RIGHT);
  if (!k.kolona->font.isEmpty()) {
    const QString font = k.kolona->font == QLatin1String("MS Sans Serif") ? QStringLiteral("Arial") : k.kolona->font;
    format_set_font_name(f, font.toUtf8().constData());
  }
  // A size of 0 or less means none was given, and the library's default stays.
  if (k.kolona->velicinaFonta > 0) format_set_font_size(f, k.kolona->velicinaFonta);
  return f;
}

lxw_datetime uDatum(const QDateTime& d) {
  const QDate dan = d.date();
  const QTime vreme = d.time();
  // The library takes seconds as a fraction, so 5 s and 250 ms become 5.25.
  return {dan.year(), dan.month(), dan.day(), vreme.hour(), vreme.minute(), vreme.second() + vreme.msec() / 1000.0};
}

// The grid's width (pixels, 15 twips each) in Excel's character widths: twips
// divided by 110, to two decimals.
double sirinaKolone(int pikseli) {
  // A column without a width gets the library's default instead of being written with width 0,
  // which would hide it.
  if (pikseli <= 0) return LXW_DEF_COL_WIDTH;
  // For 80 pixels: 80 * 15 = 1200 twips, 1200 / 110 = 10.909..., which rounds to 10.91.
  return std::round(pikseli * 15.0 / 110.0 * 100.0) / 100.0;
}

// The file format writes characters XML cannot carry as "_xHHHH_" (the
// library does that); text that already looks like such an escape has its
// "_" escaped, or Excel would read it back as the character.
QString bezZabune(const QString& tekst) {
  static const QRegularExpression slicno(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
  if (!tekst.contains(QLatin1String("_x"))) return tekst;
  // The group leaves out the leading "_", so only that character is replaced: "_x0041_" becomes
  // "_x005F_x0041_", which Excel shows as "_x0041_".
  return QString(tekst).replace(slicno, QStringLiteral("_x005F_\\1"));
}

// Writes the heading, then each column's formats and caption, then the data rows. Returns the
// first error met, or LXW_NO_ERROR. The workbook stays open, as closing it is left to
// SnimiRadnuSvesku.
lxw_error popuniList(const TabelaZaIzvoz& tabela, const QList<IzlaznaKolona>& kolone, const izvoz::CitacRedova& citac,
                     lxw_workbook* wb, lxw_worksheet* ws) {
  lxw_error greska = LXW_NO_ERROR;
  // Only the first error is kept, so the reason reported is the one that came before any others.
  auto zapamti = [&greska](lxw_error g) {
    if (greska == LXW_NO_ERROR) greska = g;
  };

  lxw_format* naslovFormat = workbook_add_format(wb);
  format_set_font_size(naslovFormat, kVelicinaNaslova);

  // All text on the sheet goes through here, and so through bezZabune. Empty text with a format
  // still writes a blank cell, so a column without a caption keeps its grey background; without a
  // format nothing is written.
  auto pisiTekst = [&](lxw_row_t red, lxw_col_t kol, const QString& tekst, lxw_format* f) {
    if (tekst.isEmpty()) {
      if (f) zapamti(worksheet_write_blank(ws, red, kol, f));
      return;
    }
    // The library refuses a string over 32,767 characters with an error; zapamti keeps it, and the
    // data loop then ends after that row.
    zapamti(worksheet_write_string(ws, red, kol, bezZabune(tekst).toUtf8().constData(), f));
  };

  pisiTekst(kRedFirme, 0, tabela.firmaNaziv, nullptr);
  pisiTekst(kRedMesta, 0, izvoz::DrugiRedFirme(tabela), nullptr);
  const QString naslov = tabela.efektivniNaslov();
  // Without this check an empty title would still leave a formatted blank cell in A4.
  if (!naslov.isEmpty()) pisiTekst(kRedNaslova, 0, naslov, naslovFormat);

  QList<FormatiKolone> formati;
  for (int k = 0; k < kolone.size(); ++k) {
    const IzlaznaKolona& ik = kolone[k];
    FormatiKolone f;
    f.kolona = noviFormat(wb, ik, ik.format.formatBroja);
    // Text cells keep the column's own format (a JMBG read as text still
    // shows under its 13 zeros); a text column without one gets "@".
    f.tekst = ik.format.tekst && ik.format.formatBroja.isEmpty() ? noviFormat(wb, ik, QStringLiteral("@")) : f.kolona;
    f.datum = noviFormat(wb, ik, QStringLiteral("dd.mm.yyyy"));
    f.datumVreme = noviFormat(wb, ik, QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    // A format with a "y" in it is taken as a date format: "dd.mm.yyyy" counts, "0.00" does not.
    // Dates in such a column keep its own format instead of one of the two above.
    f.datumFormatKolone = ik.format.formatBroja.contains(u'Y', Qt::CaseInsensitive);
    // The caption takes the column's font and alignment but no number format.
    f.naslov = noviFormat(wb, ik, QString());
    format_set_bg_color(f.naslov, kSivaBoja);
    format_set_pattern(f.naslov, LXW_PATTERN_SOLID);
    format_set_text_wrap(f.naslov);
    formati.append(f);

    const lxw_col_t kol = static_cast<lxw_col_t>(k);
    // The format given to the whole column also covers the cells that are never written, such as
    // those of empty values.
    zapamti(worksheet_set_column(ws, kol, kol, sirinaKolone(ik.kolona->sirina), f.kolona));
    pisiTekst(kRedKolona, kol, ik.kolona->naslov, f.naslov);
  }

  // An error while the headings were written keeps this loop from starting; one in a data row lets
  // that row finish and then stops.
  for (int r = 0; r < citac.brojRedova() && greska == LXW_NO_ERROR; ++r) {
    const lxw_row_t red = kPrviRedPodataka + static_cast<lxw_row_t>(r);
    for (int k = 0; k < kolone.size(); ++k) {
      const lxw_col_t kol = static_cast<lxw_col_t>(k);
      // k is the column's place on the sheet, while indeks is the one the reader is asked for. The
      // two must not be swapped, since the output columns are a list of their own.
      const Celija c = izvoz::RazvrstajVrednost(citac.vrednost(r, kolone[k].indeks), kolone[k].format);
      switch (c.vrsta) {
        case Celija::Vrsta::Prazna:
          // Nothing is written, so the cell shows the column's format from worksheet_set_column.
          break;
        case Celija::Vrsta::Broj:
          zapamti(worksheet_write_number(ws, red, kol, c.broj, formati[k].kolona));
          break;
        case Celija::Vrsta::Datum: {
          lxw_datetime d = uDatum(c.datum);
          // The column's own date format comes first; otherwise the value decides, with the time
          // shown only when it has one.
          lxw_format* f = formati[k].datumFormatKolone ? formati[k].kolona
                          : c.imaVreme                 ? formati[k].datumVreme
                                                       : formati[k].datum;
          zapamti(worksheet_write_datetime(ws, red, kol, &d, f));
          break;
        }
        case Celija::Vrsta::Tekst:
          pisiTekst(red, kol, c.tekst, formati[k].tekst);
          break;
      }
    }
  }
  worksheet_set_zoom(ws, 90);
  return greska;
}

// Works out the columns by the rule function, checks that the table fits, and only then saves.
// Both size checks come before the target file is touched, so a table too large leaves an earlier
// export as it was.
IshodIzvoza izvezi(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori,
                   FormatKolone (*pravila)(const KolonaIzvoza&)) {
  const QList<IzlaznaKolona> kolone = izvoz::IzlazneKolone(tabela, pravila);
  const izvoz::CitacRedova citac(tabela);
  if (kolone.size() > LXW_COL_MAX) {
    return {false, QStringLiteral("Tabela ima više kolona nego što list može da primi.")};
  }
  // The sum is made in 64 bits so it cannot overflow. A sheet has 1,048,576 rows and 5 lie above
  // the data, so 1,048,571 data rows pass and one more is refused.
  if (static_cast<qint64>(citac.brojRedova()) + kPrviRedPodataka > LXW_ROW_MAX) {
    return {false, QStringLiteral("Tabela ima više redova nego što list može da primi.")};
  }

  // The lambda may capture by reference because SnimiRadnuSvesku calls it before it returns.
  const QString razlog = izvoz::SnimiRadnuSvesku(putanja, [&](lxw_workbook* wb, lxw_worksheet* ws) {
    return static_cast<int>(popuniList(tabela, kolone, citac, wb, ws));
  });
  if (!razlog.isEmpty()) return {false, razlog};
  // Reached only after a successful save, so a failed export is never opened.
  izvoz::OtvoriIzvoz(putanja, otvori);
  return {true, {}};
}

}  // namespace

// Differs from ExportUExcelSSS only in the function that chooses each column's format.
IshodIzvoza ExportUExcel(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori) {
  return izvezi(tabela, putanja, otvori, &FormatKoloneExcel);
}

IshodIzvoza ExportUExcelSSS(const TabelaZaIzvoz& tabela, const QString& putanja, bool otvori) {
  return izvezi(tabela, putanja, otvori, &FormatKoloneExcelSSS);
}

namespace izvoz {

// Returns an empty text on success, otherwise the reason for the failure. popuni gets a new
// workbook with one sheet and returns an lxw_error as an int; it must not close the workbook
// itself.
QString SnimiRadnuSvesku(const QString& putanja, const std::function<int(lxw_workbook*, lxw_worksheet*)>& popuni) {
  // libxlsxwriter writes the file itself, by name, when the workbook is
  // closed: into the whole-file writer's temporary file.
  CeoFajl fajl(putanja);
  if (!fajl.otvori()) return fajl.greska();
  lxw_workbook* wb = workbook_new(QFile::encodeName(fajl.privremenaPutanja()).constData());
  if (wb == nullptr) {
    fajl.neuspehBiblioteke(QStringLiteral("Nije moguće napraviti radnu svesku."), errno);
    return fajl.greska();
  }
  // A failed fill does not return early, because workbook_close below is also what frees the
  // workbook with its sheets and formats.
  const auto prva = static_cast<lxw_error>(popuni(wb, workbook_add_worksheet(wb, nullptr)));
  // Cleared so that a code left by some earlier call is not taken for the reason the closing
  // failed.
  errno = 0;
  const lxw_error zatvaranje = workbook_close(wb);
  // Copied at once, before the calls below can change errno.
  const int kod = errno;
  if (prva != LXW_NO_ERROR || zatvaranje != LXW_NO_ERROR)
    fajl.neuspehBiblioteke(QString::fromUtf8(lxw_strerror(prva != LXW_NO_ERROR ? prva : zatvaranje)), kod);
  return fajl.zavrsi() ? QString() : fajl.greska();
}

// Adds a new format at each call, so a caller should ask once and use the result for all its
// cells. The workbook owns it.
lxw_format* ListRadneSveske::formatBroja(const char* format) {
  lxw_format* f = workbook_add_format(m_wb);
  format_set_num_format(f, format);
  return f;
}

// Like broj, returns nothing: a failure is kept in m_greska and the caller can go on writing.
void ListRadneSveske::tekst(std::uint32_t red, std::uint16_t kolona, const QString& tekst, lxw_format* format) {
  zapamti(worksheet_write_string(m_ws, red, kolona, BezNedozvoljenihZnakova(tekst).toUtf8().constData(), format));
}

void ListRadneSveske::broj(std::uint32_t red, std::uint16_t kolona, double broj, lxw_format* format) {
  zapamti(worksheet_write_number(m_ws, red, kolona, broj, format));
}

// Later errors do not replace the first.
void ListRadneSveske::zapamti(int greska) {
  if (m_greska == LXW_NO_ERROR) m_greska = greska;
}

}  // namespace izvoz

}  // namespace orsek

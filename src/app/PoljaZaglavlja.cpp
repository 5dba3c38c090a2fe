/*
 * Describes the text boxes of the run header in one constant table, handed out by const reference.
 * The table is built at the first call and shared for the rest of the process, so a reference to
 * it stays valid. Rows stand in index order, position and indeks agreeing, and must be kept in
 * step with the constants of namespace polje.
 */
#include "app/PoljaZaglavlja.h"

namespace orsek {

const std::vector<PoljeZaglavlja>& PoljaZaglavlja() {
  // The three flags that end a row are datum, prikazan and podebljano: row 5 (true, true, true) is
  // a bold date box on screen, row 3 (false, false, false) a hidden box without a date. Row 13 has
  // an empty label, so no text of its own stands before it.
  static const std::vector<PoljeZaglavlja> polja{
      {0, "Godina", "Godina:", "Godina za koju se radi obracun", false, true, true},
      {1, "Mesec", "Mjesec:", "Mesec obracuna", false, true, true},
      {2, "Broj", "Broj:", "Redni broj obracuna od pocetka obracunskog perioda", false, true, true},
      {3, "Minimalac", "Minimalac:", "Zakonski minimalac prema kolektivnom ugovoru vlada - sindikat", false, false,
       false},
      {4, "Osnovica",
       "Osnovica:", "Bruto osnovica za obracun (minimalna isplata kod poslodavca koja se mnozi koeficijentom radnika).",
       false, true, false},
      {5, "Datum", "Datum:", "Datum obracuna", true, true, true},
      {6, "Isplata", "Broj isplate", "Redni broj isplate za mesec u kom se isplaćuje obračun", false, false, false},
      {7, "TopliObrok", "Topli obrok za mjesec:", "Fiksni iznos toplog obroka za ceo mesec za sve radnike na radu.",
       false, true, false},
      {8, "Fond", "Mesecni Fond sati:", "Mesecni fond sati za mesec za koji se radi obracun.", false, true, false},
      {9, "Rad", "Sati redovan rad:", "Broj sati za redovnog rada koji ce biti upisan svim radnicima.", false, true,
       false},
      {10, "Praznik", "Sati praznik:", "Broj sati placenog praznika koji ce biti upisan svim radnicima.", false, true,
       false},
      {11, "Regres", "Regres za mjesec:", "Fiksni iznos regresa za ceo mesec za sve radnike na radu.", false, true,
       false},
      {12, "Od", "Za period:", "Datum obracuna", true, true, true},
      {13, "Do", "", "Datum obracuna", true, true, true},
      {14, "UMesecu", "", "Mesec u kom se isplaćuje obračun", false, false, false},
      {15, "UGodini", "Isplata u godini/mjesecu:", "Godina u kojoj se isplaćuje obračun", false, false, false},
      {16, "DatumIsplate", "", "Datum Isplate", true, true, true},
  };
  return polja;
}

}  // namespace orsek

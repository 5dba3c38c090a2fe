#pragma once

// Captions and status lines of the main window that more than one of its
// parts sets: the "new run" button changes its caption as a run is entered.

namespace orsek {

inline constexpr const char* kNoviObracun = "&Novi obracun";
inline constexpr const char* kNoviObracunSavet = "Napravi novi obracun za sve radnike";
inline constexpr const char* kUpisIzmena = "&Upis izmena";
inline constexpr const char* kUpisIzmenaSavet = "Upis izmena podataka o obracunu";
inline constexpr const char* kUpisObracuna = "&Upis obracuna";
inline constexpr const char* kGridStatus = "Unos / izmena sati ili drugih podataka pojedinacno po radnicima";

}  // namespace orsek

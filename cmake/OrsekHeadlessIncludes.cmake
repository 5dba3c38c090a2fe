# Run at build time (cmake -P) for one library below the windows: none of its
# files may include a window header, nor answer the user through the
# program's own message box (`PorukomPrograma`, `PitanjaIliPorukom`), nor
# call the message functions themselves (`Poruka`, `showSystemMessage`,
# `PrijaviGreskuBaze`), nor report a failure through the error report in a
# way that may show its box (`PrijaviGresku` with its show flag anything but
# a plain false, or with a failure kept as a value, which shows when the
# value says so), nor call or set the hooks the windows put in place to show
# a box (ProzoriTemelja's message, question, input, choosers and logins;
# called on `DostupniProzori()`/`gProzoriTemelja()` or on a name the file
# gives them): an operation below the windows asks through the answers its
# caller hands in, and returns its failure to the window that tells it. The
# files that define those functions and hooks, and the error report and the
# answers that are their one user, are exempt. A window header is one of Qt's Gui,
# Widgets or PrintSupport headers named by their module (<QtWidgets/QLabel>:
# the bare names are not on such a library's include path at all), or a
# header of src/ that belongs to no library below the windows (dialogs/,
# presentation/grid, a subsystem's prozori/, app/). Each offending file is
# named with its include; the build stops then. On success the stamp file is
# written.
#
# Variables: LIBRARY (the target's name), FILES (a file listing the library's
# sources, one a line), ALLOWED (a file listing every header of the libraries
# below the windows), SOURCE_ROOT (src/), STAMP.

cmake_minimum_required(VERSION 3.25)

# Names as offences the lines of `file` (shown as `shown`) that call a
# function matching `call`, unless the file is one of `exempt`; commented-out
# lines do not count.
function(forbid_calls exempt call)
  if(shown MATCHES "${exempt}")
    return()
  endif()
  file(STRINGS "${file}" calls REGEX "${call}")
  foreach(line IN LISTS calls)
    string(STRIP "${line}" line)
    if(NOT line MATCHES "^//")
      list(APPEND offences "${shown}: ${line}")
    endif()
  endforeach()
  set(offences "${offences}" PARENT_SCOPE)
endfunction()

# Names as offences the calls of the error report in `file` that may show
# its box: every call but one whose show flag, the fifth of its six
# arguments, is a plain false (a call is read to its semicolon, over line
# breaks; comments do not count).
function(forbid_shown_reports exempt)
  if(shown MATCHES "${exempt}")
    return()
  endif()
  file(READ "${file}" text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])PrijaviGresku ?\\([^;]*" calls "${text}")
  foreach(call IN LISTS calls)
    if(NOT call MATCHES ", ?false ?, ?[^,]*\\) ?$")
      string(REGEX REPLACE "^[^P]+" "" call "${call}")
      list(APPEND offences "${shown}: ${call}")
    endif()
  endforeach()
  set(offences "${offences}" PARENT_SCOPE)
endfunction()

# The hooks of ProzoriTemelja that show a box.
set(box_hooks
    "(poruka|pitanje|unosTeksta|izborFajla|izborFajlaZaSnimanje|izborFoldera|izborKnjige|prijava|prviAdministrator|izborBazePlata|prijavaNaServer)([^A-Za-z0-9_]|$)")

file(STRINGS "${FILES}" files)
file(STRINGS "${ALLOWED}" allowed)
set(offences "")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  file(RELATIVE_PATH shown "${SOURCE_ROOT}/.." "${file}")
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(name "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL "<")
      set(written "<${name}>")
    else()
      set(written "\"${name}\"")
    endif()
    if(name MATCHES "^Qt(Gui|Widgets|PrintSupport|OpenGL|OpenGLWidgets|Svg|SvgWidgets|Quick|Qml)/")
      list(APPEND offences "${shown}: #include ${written}")
      continue()
    endif()
    # A quoted name is looked for beside the file first, then from src/.
    set(candidates "${SOURCE_ROOT}/${name}")
    if(written MATCHES "^\"")
      list(PREPEND candidates "${folder}/${name}")
    endif()
    foreach(candidate IN LISTS candidates)
      if(EXISTS "${candidate}")
        cmake_path(NORMAL_PATH candidate)
        cmake_path(IS_PREFIX SOURCE_ROOT "${candidate}" NORMALIZE in_sources)
        if(in_sources AND NOT candidate IN_LIST allowed)
          list(APPEND offences "${shown}: #include ${written}")
        endif()
        break()
      endif()
    endforeach()
  endforeach()
  # The answers' own file defines the message box's answers for the windows.
  forbid_calls("^src/foundation/PitanjaKorisniku\\.(h|cpp)$" "(PorukomPrograma|PitanjaIliPorukom)[ \t]*\\(")
  # The message functions, called directly; their own files and the error
  # report and answers, which show what the windows hand them, are exempt.
  forbid_calls("^src/foundation/(Poruka|SystemMessage|ErrorReport|PitanjaKorisniku)\\.(h|cpp)$"
               "(^|[^A-Za-z0-9_])(Poruka|showSystemMessage|PrijaviGreskuBaze)[ \t]*\\(")
  # The error report with its box shown; its own file and the answers', which
  # show what a window hands them, are exempt.
  forbid_shown_reports("^src/foundation/(ErrorReport|PitanjaKorisniku)\\.(h|cpp)$")
  # The windows' hooks, on the hooks themselves or on a name the file gives
  # them; the files that define them and show through them are exempt.
  set(hooks_exempt "^src/foundation/(ProzoriTemelja|PitanjaKorisniku|SystemMessage|Poruka)\\.(h|cpp)$")
  forbid_calls("${hooks_exempt}"
               "(DostupniProzori|gProzoriTemelja)[ \t]*\\([ \t]*\\)[ \t]*\\.[ \t]*${box_hooks}")
  file(STRINGS "${file}" aliases REGEX "ProzoriTemelja[ \t]*&[ \t]*[A-Za-z_]")
  foreach(alias IN LISTS aliases)
    if(alias MATCHES "ProzoriTemelja[ \t]*&[ \t]*([A-Za-z_][A-Za-z0-9_]*)")
      forbid_calls("${hooks_exempt}" "(^|[^A-Za-z0-9_])${CMAKE_MATCH_1}[ \t]*(\\.|->)[ \t]*${box_hooks}")
    endif()
  endforeach()
endforeach()

if(offences)
  list(JOIN offences "\n  " listed)
  message(FATAL_ERROR
    "${LIBRARY} lies below the windows: it may include no window header and ask only through the answers "
    "handed in:\n  ${listed}")
endif()
file(TOUCH "${STAMP}")

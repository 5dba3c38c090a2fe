# Run at build time (cmake -P) for one library below the windows: none of its
# files may include a window header, nor answer the user through the
# program's own message box (`PorukomPrograma`, `PitanjaIliPorukom`), nor
# call the message functions themselves (`Poruka`, `showSystemMessage`,
# `PrijaviGreskuBaze`): an operation below the windows asks through the
# answers its caller hands in, and returns its failure to the window that
# tells it. The files that define those functions, and the error report and
# the answers that are their one user, are exempt. A window header is one of Qt's Gui,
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
endforeach()

if(offences)
  list(JOIN offences "\n  " listed)
  message(FATAL_ERROR
    "${LIBRARY} lies below the windows: it may include no window header and ask only through the answers "
    "handed in:\n  ${listed}")
endif()
file(TOUCH "${STAMP}")

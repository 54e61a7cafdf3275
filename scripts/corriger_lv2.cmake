# Corrects the LV2 description the framework generates, run after it on every build of the bundle:
#   cmake -DBUNDLE=path/to/Ondeval.lv2 -P corriger_lv2.cmake
# - The framework writes the scale points of discrete parameters normalised to 0..1 while the
#   range and the values that hosts send are plain: the i-th of n points becomes
#   minimum + i × (maximum − minimum) / (n − 1), the plain value of the choice it labels.
# - The one program has no name, so its preset is labelled "Default".
# Running it again on a corrected bundle changes nothing.
cmake_minimum_required(VERSION 3.22)

if(NOT BUNDLE OR NOT IS_DIRECTORY "${BUNDLE}")
  message(FATAL_ERROR "corriger_lv2: BUNDLE must name the .lv2 folder (got '${BUNDLE}')")
endif()

# The Turtle text is handled as a CMake list of lines, so the characters that lists give a
# meaning to are swapped for control characters first and restored at the end.
string(ASCII 1 POINT_VIRGULE)
string(ASCII 2 CROCHET_OUVRANT)
string(ASCII 3 CROCHET_FERMANT)

function(lire_lignes fichier sortie)
  file(READ "${fichier}" texte)
  string(REPLACE ";" "${POINT_VIRGULE}" texte "${texte}")
  string(REPLACE "[" "${CROCHET_OUVRANT}" texte "${texte}")
  string(REPLACE "]" "${CROCHET_FERMANT}" texte "${texte}")
  string(REPLACE "\n" ";" texte "${texte}")
  set(${sortie} "${texte}" PARENT_SCOPE)
endfunction()

function(ecrire_lignes fichier lignes)
  string(REPLACE ";" "\n" texte "${lignes}")
  string(REPLACE "${POINT_VIRGULE}" ";" texte "${texte}")
  string(REPLACE "${CROCHET_OUVRANT}" "[" texte "${texte}")
  string(REPLACE "${CROCHET_FERMANT}" "]" texte "${texte}")
  file(READ "${fichier}" ancien)
  if(NOT texte STREQUAL ancien)
    file(WRITE "${fichier}" "${texte}")
  endif()
endfunction()

# --- dsp.ttl: scale points in plain units ---
set(DSP "${BUNDLE}/dsp.ttl")
lire_lignes("${DSP}" lignes)

# First pass: each parameter's range, and its scale point values in order.
set(parametres "")
set(courant "")
foreach(ligne IN LISTS lignes)
  if(ligne MATCHES "^plug:([A-Za-z0-9_]+)$")
    set(courant "${CMAKE_MATCH_1}")
  elseif(courant AND ligne MATCHES "^\tlv2:minimum ([-+.0-9eE]+)")
    set(min_${courant} "${CMAKE_MATCH_1}")
  elseif(courant AND ligne MATCHES "^\tlv2:maximum ([-+.0-9eE]+)")
    set(max_${courant} "${CMAKE_MATCH_1}")
  elseif(courant AND ligne MATCHES "^\t\trdf:value ([^ \t]+) ${POINT_VIRGULE}$")
    if(NOT courant IN_LIST parametres)
      list(APPEND parametres "${courant}")
    endif()
    list(APPEND points_${courant} "${CMAKE_MATCH_1}")
  elseif(ligne STREQUAL "")
    set(courant "")
  endif()
endforeach()

# The plain value of each point, computed in integers: the ranges of choice and boolean
# parameters are whole numbers, one per choice. Anything else stops the build rather than
# guessing. The points must read either normalised (first 0, last 1) or already plain.
foreach(p IN LISTS parametres)
  set(mini "${min_${p}}")
  set(maxi "${max_${p}}")
  list(LENGTH points_${p} n)
  if(NOT mini MATCHES "^-?[0-9]+$" OR NOT maxi MATCHES "^-?[0-9]+$" OR n LESS 2)
    message(FATAL_ERROR "corriger_lv2: ${p}: range '${mini}'..'${maxi}' with ${n} points is not one of whole steps")
  endif()
  math(EXPR etendue "${maxi} - (${mini})")
  math(EXPR intervalles "${n} - 1")
  math(EXPR reste "${etendue} % ${intervalles}")
  if(NOT reste EQUAL 0)
    message(FATAL_ERROR "corriger_lv2: ${p}: ${n} points do not divide ${mini}..${maxi} evenly")
  endif()
  math(EXPR pas "${etendue} / ${intervalles}")
  list(GET points_${p} 0 premier)
  list(GET points_${p} -1 dernier)
  if(NOT ((premier EQUAL 0 AND dernier EQUAL 1) OR (premier EQUAL mini AND dernier EQUAL maxi)))
    message(FATAL_ERROR "corriger_lv2: ${p}: points from ${premier} to ${dernier} are neither normalised nor plain")
  endif()
  set(valeurs_${p} "")
  foreach(i RANGE ${intervalles})
    math(EXPR v "${mini} + ${i} * ${pas}")
    list(APPEND valeurs_${p} "${v}")
  endforeach()
endforeach()

# Second pass: the same lines with the plain values.
set(sortie "")
set(courant "")
set(indice 0)
foreach(ligne IN LISTS lignes)
  if(ligne MATCHES "^plug:([A-Za-z0-9_]+)$")
    set(courant "${CMAKE_MATCH_1}")
    set(indice 0)
  elseif(ligne STREQUAL "")
    set(courant "")
  elseif(courant AND ligne MATCHES "^\t\trdf:value [^ \t]+ ${POINT_VIRGULE}$")
    list(GET valeurs_${courant} ${indice} v)
    set(ligne "\t\trdf:value ${v} ${POINT_VIRGULE}")
    math(EXPR indice "${indice} + 1")
  endif()
  list(APPEND sortie "${ligne}")
endforeach()
ecrire_lignes("${DSP}" "${sortie}")

# --- manifest.ttl: a label for the unnamed preset ---
set(MANIFESTE "${BUNDLE}/manifest.ttl")
lire_lignes("${MANIFESTE}" lignes)
set(sortie "")
set(dansPreset FALSE)
foreach(ligne IN LISTS lignes)
  if(ligne MATCHES "^\ta pset:Preset ")
    set(dansPreset TRUE)
  elseif(ligne STREQUAL "")
    set(dansPreset FALSE)
  elseif(dansPreset AND ligne STREQUAL "\trdfs:label \"\" ${POINT_VIRGULE}")
    set(ligne "\trdfs:label \"Default\" ${POINT_VIRGULE}")
  endif()
  list(APPEND sortie "${ligne}")
endforeach()
ecrire_lignes("${MANIFESTE}" "${sortie}")

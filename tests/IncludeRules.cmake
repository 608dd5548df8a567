cmake_minimum_required(VERSION 3.25)
# Fails when a source folder includes from a folder below which it must not
# reach: dependencies point one way, from the windows down to the store.
#   cmake -DSRC=<src folder> -P IncludeRules.cmake
#
# Each folder may include its own headers and those of the folders listed
# for it; a file with a rule of its own (allowed_<folder>/<name>) follows
# that instead. (That the store, the settings and platform/core use QtCore
# only is held by the build: their libraries link no other Qt module, so a
# widget header does not compile there.)
set(allowed_platform/core "platform/core")
set(allowed_store "store;platform/core")
set(allowed_settings "settings;platform/core")
set(allowed_lang "lang")
set(allowed_exchange "exchange;store;platform/core")
set(allowed_sync "sync;exchange;settings;store;platform/core")
set(allowed_platform "platform;platform/core")
set(allowed_widgets "widgets;store;lang;platform;platform/core")
# The logic of a command builds what a window shows but knows no widget, so
# that it is tested, and reused, without one.
set(below_logic "store;settings;lang;platform;platform/core")
set(below_windows "${below_logic};widgets")
set(allowed_dialogs "dialogs;${below_windows}")
set(allowed_settings/dialog "settings/dialog;${below_windows}")
set(allowed_birthdays "birthdays;${below_logic}")
# The month dialog is a window of its own.
set(allowed_birthdays/TForm3 "birthdays;${below_windows}")
set(allowed_search "search;${below_logic}")
set(allowed_output "output;${below_logic}")
set(allowed_telephony "telephony;${below_windows}")
# The sync from the window: the CardDAV client below, the dialogs above it.
set(allowed_syncwindow "syncwindow;sync;exchange;${below_windows}")
set(allowed_mainwindow
    "mainwindow;dialogs;settings/dialog;birthdays;search;output;telephony;exchange;syncwindow;sync;${below_windows}")
set(allowed_mainwindow/main "mainwindow/main;sync;${allowed_mainwindow}")

get_filename_component(SRC "${SRC}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
if(NOT sources)
  message(FATAL_ERROR "No sources under ${SRC}")
endif()
set(faults "")
foreach(source ${sources})
  get_filename_component(folder ${source} DIRECTORY)
  get_filename_component(name ${source} NAME_WE)
  if(DEFINED allowed_${folder}/${name})
    set(allowed ${allowed_${folder}/${name}})
  elseif(DEFINED allowed_${folder})
    set(allowed ${allowed_${folder}})
  else()
    string(APPEND faults "\n  ${source}: the folder ${folder} has no rule")
    continue()
  endif()
  file(STRINGS ${SRC}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    get_filename_component(from ${header} DIRECTORY)
    if(NOT from IN_LIST allowed)
      string(APPEND faults "\n  ${source} includes ${header}")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that point the wrong way:${faults}")
endif()

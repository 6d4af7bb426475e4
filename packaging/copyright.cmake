# cmake -DLICENSE=LICENSE -DSOURCE=docs/default-dictionary.md -DOUTPUT=copyright
#       -P copyright.cmake
# Writes the licence of LICENSE, then the section "Licences" of SOURCE as
# plain text: headings without their marks, quoted lines indented instead
# of marked, code marks dropped.
file(READ ${LICENSE} licence)
string(STRIP "${licence}" licence)
file(READ ${SOURCE} text)
string(FIND "${text}" "\n## Licences\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${SOURCE} has no section \"## Licences\"")
endif()
math(EXPR start "${start} + 13")
string(SUBSTRING "${text}" ${start} -1 section)
string(FIND "${section}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()
string(REGEX REPLACE "\n### " "\n" section "\n${section}")
string(REPLACE "\n> " "\n    " section "${section}")
string(REPLACE "\n>" "\n" section "${section}")
string(REPLACE "`" "" section "${section}")
string(STRIP "${section}" section)
file(WRITE ${OUTPUT}
     "Lexora\n\n${licence}\n\n\n"
     "The licences of the default dictionary, share/lexora/dmlex.dic\n"
     "(its notation is described in default-dictionary.md)"
     "\n\n${section}\n")

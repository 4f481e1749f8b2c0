# Writes the page's style and script as C++ string constants (run at build time), so that the
# page is written from one binary with nothing to find at run time. The script is the modules of
# SCRIPTS (NN_name.js, in the order of their names) joined in one function, whose strict mode
# and scope they share and whose names reach nothing else on the page.
file(READ "${STYLE}" style)
file(GLOB parts "${SCRIPTS}/[0-9][0-9]_*.js")
list(SORT parts)
set(script "\"use strict\";\n(() => {\n")
# The page carries the code alone: the modules' comments, indentation and empty lines stay in the
# sources (no module has a string or template that runs over a line end, nor one with two blanks
# before a //, which is how a comment after code begins).
foreach(part IN LISTS parts)
  file(READ "${part}" text)
  string(PREPEND text "\n")
  string(REGEX REPLACE "\n[ ]+" "\n" text "${text}")
  string(REGEX REPLACE "\n//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "[ ][ ]+//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\n\n+" "\n" text "${text}")
  string(REGEX REPLACE "^\n" "" text "${text}")
  string(APPEND script "${text}")
endforeach()
string(APPEND script "})();\n")
file(WRITE "${OUT}.new"
     "// Made from web_page.css and script/*.js by embed_web_assets.cmake.\n"
     "#include <string_view>\n"
     "constexpr std::string_view kPageStyle = R\"ktxasset(${style})ktxasset\";\n"
     "constexpr std::string_view kPageScript = R\"ktxasset(${script})ktxasset\";\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")

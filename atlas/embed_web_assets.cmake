# Writes the page's style and script as C++ string constants (run at build time), so that the
# page is written from one binary with nothing to find at run time.
file(READ "${STYLE}" style)
file(READ "${SCRIPT}" script)
file(WRITE "${OUT}.new"
     "// Made from web_page.css and web_page.js by embed_web_assets.cmake.\n"
     "#include <string_view>\n"
     "constexpr std::string_view kPageStyle = R\"ktxasset(${style})ktxasset\";\n"
     "constexpr std::string_view kPageScript = R\"ktxasset(${script})ktxasset\";\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")

# Writes OUT, a C++ source defining the text of the file IN as `extern const char NAME[]`
# (NUL-terminated), so that files of other languages (style sheets, scripts) are compiled
# into the program as they are. Run as: cmake -DIN=... -DOUT=... -DNAME=... -P EmbedText.cmake
file(READ "${IN}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," content "${content}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){24})" "\\1\n" content "${content}")
file(WRITE "${OUT}.tmp" "// Generated from ${IN}: edit that file, not this one.\n"
                         "extern const char ${NAME}[];\n"
                         "const char ${NAME}[] = {\n${content}'\\0'};\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")

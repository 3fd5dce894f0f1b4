# Writes FILE.gz beside FILE, with gzip -9, which a server sends as it is:
#   cmake -DFILE=... -P compress.cmake
# (The page's build runs one of these for each of the compiler's files, side by side.)
file(ARCHIVE_CREATE OUTPUT ${FILE}.gz.new PATHS ${FILE} FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
file(RENAME ${FILE}.gz.new ${FILE}.gz)

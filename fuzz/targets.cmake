# The fuzz targets, the folders of src/ their readers reach and their seeds:
# shared by the libFuzzer build (fuzz/CMakeLists.txt) and the short runs of
# the test build (fuzz/replay.cmake). VX_ROOT is the source tree.
#
# The folders are those the readers' code calls, and what that calls, in
# the order of tools/layers.txt. A reader that starts to call into another
# folder fails to link in both builds until the folder is added.
set(VX_FUZZ_FOLDERS platform base framework/settings framework/progress
  model/encoding model/outline model/glyph model/font geometry/contours geometry/hinting
  opentype formats/metrics formats/native formats/sfnt signing formats/postscript formats/mac formats/legacy)

# fuzz_<name> from fuzz/<name>_fuzz.cpp.
set(VX_FUZZ_TARGETS sfnt cff kzd type1 metrics layout dsig resources legacy glyph_transfer partner texts)

# The request handlers of the partner server reach the program only through
# their host, so the partner target builds them without the program's upper
# layers.
set(VX_FUZZ_SOURCES_partner "${VX_ROOT}/src/app/server/vx_server_request.cpp"
  "${VX_ROOT}/src/app/server/vx_server_glyphs.cpp" "${VX_ROOT}/src/app/server/vx_server_documents.cpp")

# Seeds: fuzz/corpus/<name>, and for the sfnt readers the test fixtures.
set(VX_FUZZ_SEEDS_sfnt "${VX_ROOT}/tests/fixtures/formats/sfnt")
set(VX_FUZZ_SEEDS_cff "${VX_ROOT}/tests/fixtures/formats/sfnt/cff")
foreach(_name IN LISTS VX_FUZZ_TARGETS)
  if(EXISTS "${VX_ROOT}/fuzz/corpus/${_name}")
    list(APPEND VX_FUZZ_SEEDS_${_name} "${VX_ROOT}/fuzz/corpus/${_name}")
  endif()
endforeach()

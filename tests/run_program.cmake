# What the tests and the benchmarks of the built program share: starting it, measuring it, and
# the transcripts it must write. Included by both, defined once.
include_guard(GLOBAL)

add_library(run_program STATIC ${CMAKE_CURRENT_LIST_DIR}/run_program.cpp)
target_include_directories(run_program PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(run_program PRIVATE tarvelimo_options)
target_compile_definitions(run_program PUBLIC
  TARVELIMO_PROGRAM="$<TARGET_FILE:tarvelimo>"
  TRANSCRIPT_DIR="${CMAKE_CURRENT_LIST_DIR}/transcripts")
add_dependencies(run_program tarvelimo)

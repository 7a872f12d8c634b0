# casegen: 10^6 and 10^7 games against a bare 256-byte write loop of the same
# form, and against writing the same bytes through the library.
add_executable(casegen_io_floor ${CMAKE_CURRENT_LIST_DIR}/casegen_io_floor.cc)
target_link_libraries(casegen_io_floor PRIVATE runtime)
add_executable(bench_write_floor ${CMAKE_CURRENT_LIST_DIR}/write_floor.cc)
set_target_properties(bench_write_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_executable(casegen_bench ${CMAKE_CURRENT_LIST_DIR}/casegen_bench.cc)
target_compile_definitions(casegen_bench PRIVATE KIT_CASEGEN="$<TARGET_FILE:casegen>"
                                                 KIT_CASEGEN_FLOOR="$<TARGET_FILE:casegen_io_floor>"
                                                 BENCH_WRITE_FLOOR="$<TARGET_FILE:bench_write_floor>")
add_dependencies(casegen_bench casegen casegen_io_floor bench_write_floor)

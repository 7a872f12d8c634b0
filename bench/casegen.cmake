# casegen: 10^6 games against writing the same bytes through the same library.
add_executable(casegen_io_floor ${CMAKE_CURRENT_LIST_DIR}/casegen_io_floor.cc)
target_link_libraries(casegen_io_floor PRIVATE runtime)
add_executable(casegen_bench ${CMAKE_CURRENT_LIST_DIR}/casegen_bench.cc)
target_compile_definitions(casegen_bench PRIVATE KIT_CASEGEN="$<TARGET_FILE:casegen>"
                                                 KIT_CASEGEN_FLOOR="$<TARGET_FILE:casegen_io_floor>")
add_dependencies(casegen_bench casegen casegen_io_floor)

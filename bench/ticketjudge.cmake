# ticketjudge: N = 100000 in three shapes against the 256-byte read floor,
# cat of the same files and a contestant-style peer (built here, never
# installed). Run bench_ticketjudge.
add_executable(ticketjudge_peer ${CMAKE_CURRENT_LIST_DIR}/ticketjudge_peer.cc)
set_target_properties(ticketjudge_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_executable(bench_read_floor ${CMAKE_CURRENT_LIST_DIR}/read_floor.cc)
set_target_properties(bench_read_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_executable(ticketjudge_bench ${CMAKE_CURRENT_LIST_DIR}/ticketjudge_bench.cc)
target_compile_definitions(ticketjudge_bench PRIVATE TJ_CHECKER="$<TARGET_FILE:ticketjudge>"
                                                     TJ_PEER="$<TARGET_FILE:ticketjudge_peer>"
                                                     BENCH_READ_FLOOR="$<TARGET_FILE:bench_read_floor>")
add_dependencies(ticketjudge_bench ticketjudge ticketjudge_peer bench_read_floor)
add_custom_target(bench_ticketjudge COMMAND ticketjudge_bench USES_TERMINAL)

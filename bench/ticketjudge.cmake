# ticketjudge: N = 100000 in two shapes against cat of the same files and a
# contestant-style peer (built here, never installed). Run bench_ticketjudge.
add_executable(ticketjudge_peer ${CMAKE_CURRENT_LIST_DIR}/ticketjudge_peer.cc)
set_target_properties(ticketjudge_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_executable(ticketjudge_bench ${CMAKE_CURRENT_LIST_DIR}/ticketjudge_bench.cc)
target_compile_definitions(ticketjudge_bench PRIVATE TJ_CHECKER="$<TARGET_FILE:ticketjudge>"
                                                     TJ_PEER="$<TARGET_FILE:ticketjudge_peer>")
add_dependencies(ticketjudge_bench ticketjudge ticketjudge_peer)
add_custom_target(bench_ticketjudge COMMAND ticketjudge_bench USES_TERMINAL)

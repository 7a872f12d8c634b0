# scaling: time per item of the checker at N = 1 .. 10^5 and of game and
# casegen at 10^4 .. 10^7 games; bench/run draws it.
add_executable(scaling_bench ${CMAKE_CURRENT_LIST_DIR}/scaling_bench.cc)
target_compile_definitions(scaling_bench PRIVATE TJ_CHECKER="$<TARGET_FILE:ticketjudge>" KIT_GAME="$<TARGET_FILE:game>"
                                                 KIT_CASEGEN="$<TARGET_FILE:casegen>")
add_dependencies(scaling_bench ticketjudge game casegen)

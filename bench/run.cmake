# bench/run's own helper (not a benchmark): runs one benchmark program and
# adds its peak memory and wall time to what it prints.
add_executable(bench_measure ${CMAKE_CURRENT_LIST_DIR}/measure.cc)

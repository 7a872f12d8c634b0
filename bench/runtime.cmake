# runtime: reading and writing numbers through TextFile against a plain
# read/write loop over the same bytes in the same 256-byte blocks.
add_executable(runtime_bench ${CMAKE_CURRENT_LIST_DIR}/runtime_bench.cc)
target_link_libraries(runtime_bench PRIVATE runtime)

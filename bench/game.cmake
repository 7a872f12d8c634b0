# game: 10^6 random games against the I/O floor through the same library.
add_executable(game_io_floor ${CMAKE_CURRENT_LIST_DIR}/game_io_floor.cc)
target_link_libraries(game_io_floor PRIVATE runtime)
add_executable(game_bench ${CMAKE_CURRENT_LIST_DIR}/game_bench.cc)
target_compile_definitions(game_bench PRIVATE KIT_GAME="$<TARGET_FILE:game>"
                                              KIT_GAME_FLOOR="$<TARGET_FILE:game_io_floor>")
add_dependencies(game_bench game game_io_floor)

# game: 10^6 and 10^7 random games against the I/O floor through the same
# library and a contestant-style table-lookup solver (built here, never installed).
add_executable(game_io_floor ${CMAKE_CURRENT_LIST_DIR}/game_io_floor.cc)
target_link_libraries(game_io_floor PRIVATE runtime)
add_executable(game_peer ${CMAKE_CURRENT_LIST_DIR}/game_peer.cc)
set_target_properties(game_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_executable(game_bench ${CMAKE_CURRENT_LIST_DIR}/game_bench.cc)
target_compile_definitions(game_bench PRIVATE KIT_GAME="$<TARGET_FILE:game>"
                                              KIT_GAME_FLOOR="$<TARGET_FILE:game_io_floor>"
                                              KIT_GAME_PEER="$<TARGET_FILE:game_peer>")
add_dependencies(game_bench game game_io_floor game_peer)

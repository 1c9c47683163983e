target_link_libraries(${name} PRIVATE snapvine-platform)

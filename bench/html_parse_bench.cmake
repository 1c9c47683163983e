target_link_libraries(${name} PRIVATE engine_html PkgConfig::GUMBO)

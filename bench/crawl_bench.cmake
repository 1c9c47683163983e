target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/crawl_site_generator.cpp)
target_link_libraries(${name} PRIVATE snapvine_crawl_program snapvine_static_site)

# The generator as a program of its own, for any static server:
#   crawl_site_gen FOLDER [PAGES] [PICTURES] [SIZE,SIZE,...] [DISTANCE]
add_executable(crawl_site_gen ${CMAKE_CURRENT_SOURCE_DIR}/crawl_site_gen.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/crawl_site_generator.cpp)
target_include_directories(crawl_site_gen PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(crawl_site_gen PRIVATE snapvine-testing)

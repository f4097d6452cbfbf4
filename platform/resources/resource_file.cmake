# The reader of the compiled resource file format, on its own: the program's LoadIconA reads
# with it, the version-block fix-up (tools/, also built as a project of its own) and the
# resource fuzzer too.
add_library(velmora_resource_file STATIC ${CMAKE_CURRENT_LIST_DIR}/resource_file.cpp)
set_target_properties(velmora_resource_file PROPERTIES POSITION_INDEPENDENT_CODE ON)

# A command's --help text, kept in a file beside its sources so that its manual page is made
# from the very same words (packaging/), becomes part of the command: FUNCTION (declared in
# HEADER as returning std::span<const std::uint8_t>) answers the file's bytes.
function(velmora_embed_help_text target help_file header function)
    set(embedded ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
    add_custom_command(OUTPUT ${embedded}
        COMMAND velmora-embed-bytes ${help_file} ${embedded} ${header} ${function}
        DEPENDS ${help_file} velmora-embed-bytes
        VERBATIM)
    target_sources(${target} PRIVATE ${embedded})
endfunction()

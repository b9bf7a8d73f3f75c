# selfshow_gzip(FILE OUT_VAR): FILE compressed beside itself at build time as
# Debian compresses documentation (gzip -9n: no name, no time stamp, so the
# same file gives the same bytes), its path in OUT_VAR.
function(selfshow_gzip file out_var)
  get_filename_component(name ${file} NAME)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${file} ${gz}
    DEPENDS ${file}
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${gz})
  set(${out_var} ${gz} PARENT_SCOPE)
endfunction()

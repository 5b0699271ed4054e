# The short bounded run of every fuzz target, one ctest test each (label `fuzz`): the kept corpus
# first (crash regressions among them), then a search from a fixed seed. Included by the fuzz
# project itself and by the native tests, which run the binaries the fuzz project built.
#
#   sc_add_fuzz_tests(<folder of the fuzz binaries> <folder for inputs the runs find>)
set(sc_fuzz_targets list_read_fuzz reply_line_fuzz handover_block_fuzz program_image_fuzz program_lookup_fuzz
  list_write_fuzz json_record_fuzz command_words_fuzz)
set(sc_fuzz_corpus ${CMAKE_CURRENT_LIST_DIR}/corpus)

# Per-target run options: the longest input worth trying.
set(sc_fuzz_options_list_read_fuzz -max_len=3000)
set(sc_fuzz_options_reply_line_fuzz -max_len=400)
set(sc_fuzz_options_handover_block_fuzz -max_len=12000)
set(sc_fuzz_options_program_image_fuzz -max_len=20000)
set(sc_fuzz_options_program_lookup_fuzz -max_len=1200)
set(sc_fuzz_options_list_write_fuzz -max_len=1200)
set(sc_fuzz_options_json_record_fuzz -max_len=1200)
set(sc_fuzz_options_command_words_fuzz -max_len=600)

function(sc_add_fuzz_tests bin_dir found_dir)
  foreach(target ${sc_fuzz_targets})
    # New inputs go to the first folder, in the build tree; the kept corpus is only read.
    file(MAKE_DIRECTORY ${found_dir}/${target})
    add_test(NAME ${target}_short
      COMMAND ${bin_dir}/${target} -runs=20000 -seed=1 ${sc_fuzz_options_${target}}
              ${found_dir}/${target} ${sc_fuzz_corpus}/${target})
    set_tests_properties(${target}_short PROPERTIES LABELS fuzz TIMEOUT 300)
  endforeach()
endfunction()

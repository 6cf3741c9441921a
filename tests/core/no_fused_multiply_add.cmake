# Fails when the core library holds a fused multiply-add: one rounding where the
# misfit's arithmetic rounds the product and the sum apart, which would change the
# report's bits on the machines that run it. Also fails when the library holds no
# AVX2 or AVX-512 code at all, since the check would then prove nothing about them.
#
# cmake -DOBJDUMP=... -DLIBRARY=... -P no_fused_multiply_add.cmake
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Cannot disassemble '${LIBRARY}'")
endif()
string(REGEX MATCHALL "[ \t]v?f(n)?m(add|sub|addsub|subadd)[0-9]*[a-z]*[ \t][^\n]*" fused "${listing}")
if(fused)
  list(LENGTH fused count)
  list(GET fused 0 first)
  message(FATAL_ERROR "${count} fused multiply-add instructions in '${LIBRARY}', the first '${first}'")
endif()
foreach(reg ymm zmm)
  if(NOT listing MATCHES "%${reg}[0-9]")
    message(FATAL_ERROR "No instruction on '${reg}' registers in '${LIBRARY}': the wide kernels are missing")
  endif()
endforeach()
string(REGEX MATCHALL "\n[0-9a-f]+ <[^>]*(avx2|avx512)_lanes[^>]*>:" wide "${listing}")
list(LENGTH wide count)
message(STATUS "No fused multiply-add in '${LIBRARY}' (${count} functions of the wide kernels checked)")

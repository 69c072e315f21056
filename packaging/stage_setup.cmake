# Lays out the installer's source folder from an installation into a scratch prefix: the programs
# and the library side by side (their RPATH holds $ORIGIN), the manual folder, the examples (setup
# files naming their programs in "Beispiele/", where the installer puts them), the agreement text and
# kavrion-setup itself.
# In: BINARY_DIR, PREFIX (scratch), STAGE (the folder), SETUP (kavrion-setup), AGREEMENT, BINDIR, LIBDIR.
file(REMOVE_RECURSE "${PREFIX}" "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BINARY_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "installing into ${PREFIX} failed")
endif()
file(MAKE_DIRECTORY "${STAGE}")
file(GLOB programs "${PREFIX}/${BINDIR}/*")
file(GLOB libraries "${PREFIX}/${LIBDIR}/kavrion/*.so*")
file(COPY ${programs} ${libraries} "${SETUP}" "${AGREEMENT}" DESTINATION "${STAGE}")
file(COPY "${PREFIX}/share/kavrion/manual" DESTINATION "${STAGE}")
file(GLOB examples "${PREFIX}/share/kavrion/examples/*")
foreach(example IN LISTS examples)
  get_filename_component(name "${example}" NAME)
  if(name MATCHES "\\.[iI][nN][iI]$")
    file(READ "${example}" text)
    string(REPLACE "=examples/" "=Beispiele/" text "${text}")
    file(WRITE "${STAGE}/${name}" "${text}")
  elseif(NOT IS_DIRECTORY "${example}")
    file(COPY "${example}" DESTINATION "${STAGE}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")

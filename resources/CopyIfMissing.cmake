# Copies SOURCE to TARGET unless TARGET is there already.
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()

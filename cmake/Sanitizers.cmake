# FL_SANITIZE: "" (none), "address" (ASan + UBSan) or "thread" (TSan).
set(FL_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE FL_SANITIZE PROPERTY STRINGS "" address thread)

if(FL_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
elseif(FL_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT FL_SANITIZE STREQUAL "")
  message(FATAL_ERROR "FL_SANITIZE must be empty, address or thread, not '${FL_SANITIZE}'")
endif()

# Upstream sources fetched by tools/setup.sh are never built where they lie:
# orvane_patched_sources copies a package's sources into the build tree and
# applies our patches/<name>/*.patch to the copy, in name order (patch -p1
# from the package's top folder).
#
#   orvane_patched_sources(NAME SUBDIR RESULT)
#
# NAME is the package's folder under ORVANE_THIRD_PARTY and under patches/;
# SUBDIR the part of it that is copied ("." for all); RESULT receives the
# copy's top folder, ${CMAKE_BINARY_DIR}/NAME. A digest of the patches is kept
# beside the copy: the copy is made again only when a patch is added, removed
# or changed, and its files are then touched so that objects built from the
# earlier patch set are rebuilt.

function(orvane_patched_sources name subdir result)
  set(pristine ${ORVANE_THIRD_PARTY}/${name})
  set(copy ${CMAKE_BINARY_DIR}/${name})
  file(GLOB patches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/patches/${name}/*.patch)
  list(SORT patches)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

  set(digest "")
  foreach(p ${patches})
    file(SHA256 ${p} h)
    string(APPEND digest "${h}")
  endforeach()
  string(SHA256 digest "${digest}")

  set(stamp ${copy}/.patched)
  set(applied "")
  if(EXISTS ${stamp})
    file(READ ${stamp} applied)
  endif()
  if(NOT applied STREQUAL digest)
    file(REMOVE_RECURSE ${copy})
    if(subdir STREQUAL ".")
      file(COPY ${pristine}/ DESTINATION ${copy})
    else()
      get_filename_component(parent ${copy}/${subdir} DIRECTORY)
      file(COPY ${pristine}/${subdir} DESTINATION ${parent})
    endif()
    # The copy keeps upstream's old times.
    file(GLOB_RECURSE copied ${copy}/*)
    file(TOUCH ${copied})
    foreach(p ${patches})
      execute_process(COMMAND patch -p1 --batch --quiet -d ${copy} -i ${p}
                      RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "patch ${p} does not apply to ${name}")
      endif()
    endforeach()
    file(WRITE ${stamp} "${digest}")
  endif()
  set(${result} ${copy} PARENT_SCOPE)
endfunction()

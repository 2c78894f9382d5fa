# The renderer library (foundation/, renderer/, particlesystem/) links the engine foundation
# library alone: configuring fails when one of its files includes a header of the engine core or
# UI (what the particle system needs of the engine reaches it through its table of engine calls).
function(tessel_check_renderer_includes)
  set(files "")
  foreach(dir foundation renderer particlesystem)
    file(GLOB_RECURSE dir_files CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.hpp ${PROJECT_SOURCE_DIR}/${dir}/*.inl
      ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${dir_files})
  endforeach()
  set(found "")
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](TesselCore|TesselUI|TesselLuaBinding)[^>\"]*[>\"]")
    foreach(line ${includes})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${relative}: ${line}")
    endforeach()
  endforeach()
  if(found)
    message(FATAL_ERROR "The renderer library includes headers of the engine core or UI:${found}")
  endif()
endfunction()

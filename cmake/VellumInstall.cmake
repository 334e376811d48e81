# What `cmake --install` puts under the prefix: the public headers, Quire5 with a CMake package
# (find_package(Vellum X.Y), Vellum::Quire5) and a pkg-config file (component "library"), the
# vellum tool ("tool") and the designer plugin ("designer"). Every path is decided from the prefix given at install time, so
# `cmake --install build --prefix P` gives a working tree for any P, whatever was configured.
include(CMakePackageConfigHelpers)

if(TARGET Quire5)
  # --- public headers: the component, its page view and scroller, the package, the lines list ------
  # (platform/Classes.h) and the export macro, installed as listed: nothing else is the API.
  # Two sets: a build folder inside the source folder would nest their base folders.
  target_sources(Quire5 PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}
    FILES ${PROJECT_SOURCE_DIR}/view/Vellum.h ${PROJECT_SOURCE_DIR}/view/HTMLScrollView.h
      ${PROJECT_SOURCE_DIR}/view/PaneScroller.h ${PROJECT_SOURCE_DIR}/view/Package.h
      ${PROJECT_SOURCE_DIR}/platform/Classes.h)
  target_sources(Quire5 PUBLIC FILE_SET generated_headers TYPE HEADERS BASE_DIRS ${VELLUM_GENERATED_DIR}
    FILES ${VELLUM_GENERATED_DIR}/platform/Export.h)
  # Their meta-objects are compiled into the view's objects, not once more here.
  set_target_properties(Quire5 PROPERTIES AUTOMOC OFF AUTORCC OFF)

  # --- Quire5 and its CMake package ------------------------------------------------------------
  set(VELLUM_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vellum)
  install(TARGETS Quire5 EXPORT VellumTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellum COMPONENT library
    FILE_SET generated_headers DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellum COMPONENT library)
  install(EXPORT VellumTargets NAMESPACE Vellum:: DESTINATION ${VELLUM_CMAKE_DIR} COMPONENT library)
  # The package asks for the Qt modules Quire5 links (a static Quire5 needs its private ones too).
  get_target_property(_quire5_links Quire5 LINK_LIBRARIES)
  set(VELLUM_QT_COMPONENTS "")
  foreach(lib ${_quire5_links})
    if(lib MATCHES "^Qt6::([A-Za-z]+)$")
      list(APPEND VELLUM_QT_COMPONENTS ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES VELLUM_QT_COMPONENTS)
  list(TRANSFORM VELLUM_QT_COMPONENTS PREPEND Qt6 OUTPUT_VARIABLE VELLUM_PC_REQUIRES)
  list(JOIN VELLUM_PC_REQUIRES " " VELLUM_PC_REQUIRES)
  list(JOIN VELLUM_QT_COMPONENTS " " VELLUM_QT_COMPONENTS)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VellumConfig.cmake.in
    ${PROJECT_BINARY_DIR}/VellumConfig.cmake INSTALL_DESTINATION ${VELLUM_CMAKE_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/VellumConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/VellumConfig.cmake ${PROJECT_BINARY_DIR}/VellumConfigVersion.cmake
    DESTINATION ${VELLUM_CMAKE_DIR} COMPONENT library)

  # --- pkg-config: relative to the file itself, so it holds for any prefix -----------------------
  set(VELLUM_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH VELLUM_PC_TO_PREFIX /root/${VELLUM_PC_DIR} /root)
  string(REGEX REPLACE "/$" "" VELLUM_PC_TO_PREFIX "${VELLUM_PC_TO_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vellum.pc.in ${PROJECT_BINARY_DIR}/vellum.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/vellum.pc DESTINATION ${VELLUM_PC_DIR} COMPONENT library)
endif()

# --- the tool: finds Quire5 relative to itself -----------------------------------------------
file(RELATIVE_PATH _bin_to_lib /root/${CMAKE_INSTALL_BINDIR} /root/${CMAKE_INSTALL_LIBDIR})
set_target_properties(vellum PROPERTIES INSTALL_RPATH "$ORIGIN/${_bin_to_lib}")
install(TARGETS vellum RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)

# --- the designer plugin: where the Qt in use reads plugins ------------------------------------
# Installing into Qt's own prefix puts it into Qt's plugin folder (on Debian the multiarch one
# that qtpaths6 --plugin-dir prints); any other prefix gets <prefix>/lib/qt6/plugins/designer.
# Decided when installing, from the prefix given then. VELLUM_DESIGNER_INSTALL_DIR, when set,
# overrides both (relative paths are under the prefix).
if(TARGET dQuire5)
  set(VELLUM_DESIGNER_INSTALL_DIR "" CACHE STRING
    "Where cmake --install puts the designer plugin; empty: decided from the install prefix")
  get_filename_component(_qt_prefix "${QT6_INSTALL_PREFIX}" REALPATH)
  install(CODE "
    set(_plugin_dir \"${VELLUM_DESIGNER_INSTALL_DIR}\")
    get_filename_component(_prefix \"\${CMAKE_INSTALL_PREFIX}\" REALPATH)
    if(_plugin_dir STREQUAL \"\")
      if(\"${_qt_prefix}\" STREQUAL _prefix AND NOT \"${QT6_INSTALL_PLUGINS}\" STREQUAL \"\")
        set(_plugin_dir \"\${CMAKE_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/designer\")
      else()
        set(_plugin_dir \"\${CMAKE_INSTALL_PREFIX}/lib/qt6/plugins/designer\")
      endif()
    elseif(NOT IS_ABSOLUTE \"\${_plugin_dir}\")
      set(_plugin_dir \"\${CMAKE_INSTALL_PREFIX}/\${_plugin_dir}\")
    endif()
    file(INSTALL DESTINATION \"\${_plugin_dir}\" TYPE MODULE FILES \"$<TARGET_FILE:dQuire5>\")
    # The plugin finds Quire5 relative to itself, wherever the two landed.
    file(RELATIVE_PATH _to_lib \"\${_plugin_dir}\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\")
    string(REGEX REPLACE \"/$\" \"\" _to_lib \"\${_to_lib}\")
    file(RPATH_SET FILE \"\$ENV{DESTDIR}\${_plugin_dir}/$<TARGET_FILE_NAME:dQuire5>\"
      NEW_RPATH \"\\\$ORIGIN/\${_to_lib}\")
  " COMPONENT designer)
endif()

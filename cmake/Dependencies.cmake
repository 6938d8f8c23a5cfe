# Every outside library, as an imported target. scripts/packages.txt names the Debian packages that bring them.

find_package(Threads REQUIRED)
find_package(OpenMP REQUIRED COMPONENTS CXX)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(spdlog REQUIRED)
find_package(XercesC REQUIRED)
find_package(Poco REQUIRED COMPONENTS Foundation JSON Net)
find_package(utf8cpp REQUIRED)
find_package(Eigen3 REQUIRED NO_MODULE)

find_package(PkgConfig REQUIRED)
pkg_check_modules(Jxr REQUIRED IMPORTED_TARGET libjxr)
pkg_check_modules(CryptoPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(Seccomp REQUIRED IMPORTED_TARGET libseccomp)

# Debian's per-module OpenCV packages are far smaller than the whole, but bring no CMake or pkg-config file.
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc imgcodecs)
    find_library(OpenCV_${module}_LIBRARY opencv_${module} REQUIRED)
    add_library(OpenCV::${module} UNKNOWN IMPORTED)
    set_target_properties(OpenCV::${module} PROPERTIES
        IMPORTED_LOCATION ${OpenCV_${module}_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${OpenCV_INCLUDE_DIR})
endforeach()
target_link_libraries(OpenCV::imgproc INTERFACE OpenCV::core)
target_link_libraries(OpenCV::imgcodecs INTERFACE OpenCV::core)

add_library(NodeAddonApi INTERFACE IMPORTED)
target_include_directories(NodeAddonApi INTERFACE
    ${PROJECT_SOURCE_DIR}/node_modules/node-addon-api
    ${PROJECT_SOURCE_DIR}/node_modules/node-api-headers/include)

if(OPX_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    enable_testing()
endif()

# The linker. GNU ld takes one to four seconds to link each of the suite's programs; LLVM's lld
# (Debian's lld package) well under one. A machine without it links with the default.
option(TALVENIX_LLD "Link with LLVM's lld where it is installed" ON)
if(TALVENIX_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld TALVENIX_HAS_LLD)
    if(TALVENIX_HAS_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

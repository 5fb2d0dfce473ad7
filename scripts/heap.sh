# Sourced by the build and check scripts: how the compilers, moc and the
# programs under test take their heaps. Nothing they compute changes.
# - hugetlb=1: the heap in huge pages where the kernel gives them on request;
#   a tenth fewer page faults and seconds for a compiler.
# - mmap_threshold and trim_threshold: a block of up to 32 MiB comes from the
#   heap, and a freed one stays there for the next, instead of being mapped
#   and unmapped afresh each time. moc maps every header it reads this way:
#   it took half the time for the same output, and a compile a tenth less.
export GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=268435456

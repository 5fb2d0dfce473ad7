#!/bin/sh
# The compiler launcher of the each-source check (QELM_SYNTAX_ONLY): a source
# is checked by the compiler, errors and warnings alike, and no code is made;
# its object file is left empty. The precompiled headers are made as usual,
# since the sources' checks read them.
case " $* " in
*" -emit-pch "*) exec "$@" ;;
esac
out=
prev=
for arg in "$@"; do
    [ "$prev" = "-o" ] && out=$arg
    prev=$arg
done
compiler=$1
shift
# "-c" (compile to an object) becomes "-fsyntax-only"; "-o <object>" is kept,
# the compiler ignores it and the dependency file still names it.
for arg in "$@"; do
    shift
    if [ "$arg" = "-c" ]; then
        set -- "$@" -fsyntax-only
    else
        set -- "$@" "$arg"
    fi
done
"$compiler" "$@" || exit
: >"$out"

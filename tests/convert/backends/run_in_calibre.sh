#!/bin/sh
# Runs a Python test inside calibre's interpreter with HOME (and so calibre's
# settings) in a temporary folder removed afterwards.
script=$1
shift
home=$(mktemp -d) || exit 2
HOME=$home XDG_CONFIG_HOME=$home/.config calibre-debug -e "$script" -- "$@"
status=$?
rm -rf "$home"
exit "$status"

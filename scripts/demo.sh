#!/bin/sh
# Runs an inversion on a shipped example (filled in once examples exist).
echo "No example is shipped yet."

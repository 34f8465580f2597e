#!/usr/bin/env bash
# No DOS program holds an x87 instruction, so they run on a 386 or 486SX without a coprocessor:
# every linked program (build/dos, its tests and stack-report builds) disassembled as 16-bit
# code shows none. The check itself first finds the ones in a small sample.
. "$(dirname "$0")/e2e_lib.bash" "$@"
dos=$build/dos
[ -f "$dos/DRIFTLOG.COM.elf" ] || {
  echo "no DOS programs in $dos (g++ -m16 does not work here)"
  exit 77
}
# x87_instructions FILE: the x87 instructions (and waits for one) in FILE's code.
x87_instructions() {
  objdump -d -M i8086 "$1" | awk -F'\t' 'NF >= 3 {
    split($3, word, " ")
    if (word[1] ~ /^f/ && word[1] != "fs" || word[1] == "wait") print $1 "\t" $3
  }'
}

printf '.code16\nfninit\nfldl (%%bx)\nfaddp\nfwait\nmovw %%fs:(%%bx), %%ax\n' > "$work/sample.s"
as --32 -o "$work/sample.o" "$work/sample.s"
same "the sample's x87 instructions are found" 4 "$(x87_instructions "$work/sample.o" | wc -l)"

count=0
while IFS= read -r -d '' elf; do
  count=$((count + 1))
  found=$(x87_instructions "$elf")
  same "no x87 instruction in ${elf#"$dos"/}" "" "$found"
done < <(find "$dos" -name '*.COM.elf' -print0)
check "the programs were found" test "$count" -ge 2
echo "checked $count programs"
finish dos_no_x87

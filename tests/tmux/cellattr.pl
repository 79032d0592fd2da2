#!/usr/bin/perl
# Reads the output of `tmux capture-pane -p -e` and prints, for every pane row, the colours and
# attributes in force at column X, one line per row: "FG BG FLAGS" as the escape codes set
# them (FG and BG are the SGR colour codes, "d" for the default; FLAGS lists the set
# attributes such as 1 bold and 7 reverse, "-" for none). A row shorter than X gives "-".
# The codes carry on from one row to the next, as they would on a terminal.
use strict;
use warnings;

binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';

my $x = shift;
defined $x && $x =~ /^\d+$/ or die "usage: cellattr.pl COLUMN < capture\n";

my ($fg, $bg, %flags) = ('d', 'd');

sub sgr {
    my @p = split /[;:]/, $_[0], -1;
    @p = ('') unless @p;
    while (@p) {
        my $c = shift @p;
        $c = 0 if $c eq '';
        if ($c == 0) {
            ($fg, $bg, %flags) = ('d', 'd');
        } elsif ($c == 38 || $c == 48) {
            my $mode = shift(@p) // '';
            my $v = $mode eq '5' ? '5:' . (shift(@p) // '') : '2:' . join(':', splice(@p, 0, 3));
            if ($c == 38) { $fg = $v } else { $bg = $v }
        } elsif (($c >= 30 && $c <= 37) || ($c >= 90 && $c <= 97)) {
            $fg = $c;
        } elsif ($c == 39) {
            $fg = 'd';
        } elsif (($c >= 40 && $c <= 47) || ($c >= 100 && $c <= 107)) {
            $bg = $c;
        } elsif ($c == 49) {
            $bg = 'd';
        } elsif ($c >= 1 && $c <= 9) {
            $flags{$c} = 1;
        } elsif ($c == 22) {
            delete @flags{1, 2};
        } elsif ($c >= 23 && $c <= 29) {
            delete $flags{$c - 20};
        }
    }
}

while (my $line = <STDIN>) {
    chomp $line;
    my ($col, $at) = (0, '-');
    pos($line) = 0;
    while (pos($line) < length $line) {
        if ($line =~ /\G\e\[([0-9;:]*)m/gc) {
            sgr($1);
        } elsif ($line =~ /\G\e[^A-Za-z]*[A-Za-z]/gc) {
            # other escape sequences place nothing on the screen
        } else {
            $line =~ /\G./gcs;
            if ($col == $x) {
                my $f = join('', sort keys %flags);
                $at = "$fg $bg " . ($f eq '' ? '-' : $f);
            }
            $col++;
        }
    }
    print "$at\n";
}

#!/usr/bin/perl
# Prints a screen cell by cell, one line per cell: "ROW COL CHAR FG BG", FG and BG as terminal
# colour numbers (0 to 15, "d" for the terminal's own) and FG "-" for a blank, which shows no
# foreground. From a pane:
#
#   tmux capture-pane -p -e | screencells.pl pane COLS ROWS
#
# (the codes carry on from one row to the next, as they would on a terminal; the cells a row
# leaves out at its end are blanks in the colours in force), or from dump N of a screen file of
# the script back end, its attributes as the writer shows them with 16 colours:
#
#   screencells.pl dump N < screen.txt
use strict;
use warnings;

binmode STDIN,  ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';

my $mode = shift // '';
my @aPcToTerm = (0, 4, 2, 6, 1, 5, 3, 7);

sub cell {
    my ($y, $x, $ch, $fg, $bg) = @_;
    $fg = '-' if $ch eq ' ';
    print "$y $x $ch $fg $bg\n";
}

if ($mode eq 'pane') {
    my ($cols, $rows) = @ARGV;
    my ($fg, $bg) = ('d', 'd');
    my $y = 0;
    while (my $line = <STDIN>) {
        chomp $line;
        last if $y >= $rows;
        my $x = 0;
        while (length $line) {
            if ($line =~ s/^\e\[([0-9;:]*)m//) {
                my @p = split /[;:]/, $1, -1;
                @p = ('') unless @p;
                while (@p) {
                    my $c = shift @p;
                    $c = 0 if $c eq '';
                    if ($c == 0) { ($fg, $bg) = ('d', 'd') }
                    elsif ($c == 38 || $c == 48) {
                        my $m = shift(@p) // '';
                        my $v = $m eq '5' ? (shift(@p) // 'd') : 'rgb';
                        splice(@p, 0, 3) if $m eq '2';
                        if ($c == 38) { $fg = $v } else { $bg = $v }
                    }
                    elsif ($c >= 30 && $c <= 37)   { $fg = $c - 30 }
                    elsif ($c >= 90 && $c <= 97)   { $fg = $c - 90 + 8 }
                    elsif ($c == 39)               { $fg = 'd' }
                    elsif ($c >= 40 && $c <= 47)   { $bg = $c - 40 }
                    elsif ($c >= 100 && $c <= 107) { $bg = $c - 100 + 8 }
                    elsif ($c == 49)               { $bg = 'd' }
                }
            } elsif ($line =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) {
                # another sequence: no cell
            } else {
                my $ch = substr($line, 0, 1, '');
                cell($y, $x++, $ch, $fg, $bg) if $x < $cols;
            }
        }
        cell($y, $x++, ' ', $fg, $bg) while $x < $cols;
        $y++;
    }
    while ($y < $rows) {
        cell($y, $_, ' ', $fg, $bg) for 0 .. $cols - 1;
        $y++;
    }
} elsif ($mode eq 'dump') {
    my $n = shift // 1;
    my ($i, @lines) = (0);
    while (my $line = <STDIN>) {
        chomp $line;
        if ($line =~ /^#screen (\d+)/) {
            $i = $1;
            next;
        }
        push @lines, $line if $i == $n;
    }
    @lines or die "no dump $n\n";
    # The rows' cells, then as many rows of their attributes.
    my @text = @lines[0 .. @lines / 2 - 1];
    my @attr = @lines[@lines / 2 .. $#lines];
    for my $y (0 .. $#text) {
        my @ch = split //, $text[$y];
        for my $x (0 .. $#ch) {
            my $a = hex(substr($attr[$y] // '', 2 * $x, 2) || '07');
            my ($f, $b) = ($a & 15, $a >> 4);
            cell($y, $x, $ch[$x], $aPcToTerm[$f & 7] + ($f & 8), $aPcToTerm[$b & 7] + ($b & 8));
        }
    }
} else {
    die "usage: screencells.pl pane COLS ROWS | dump N\n";
}

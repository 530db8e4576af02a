# bash completion for orvanta-render: its options (read from its --help), the direction names,
# formats, blends, depths and dithering methods, and file names for the options that take a file; the values of the long options
# after a space or after "=" (--direction=Radial), both of which orvanta-render reads.
_orvanta_render()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --direction)
            COMPREPLY=($(compgen -W 'Vertical Horizontal DiagonalDownRight DiagonalDownLeft
                Radial SineX SineY SineXY 0 1 2 3 4 5 6 7' -- "$cur"))
            return ;;
        --format)
            COMPREPLY=($(compgen -W 'png ppm bmp raw' -- "$cur"))
            return ;;
        --blend)
            COMPREPLY=($(compgen -W 'srgb linear oklab oklch' -- "$cur"))
            return ;;
        --depth)
            COMPREPLY=($(compgen -W '8 16' -- "$cur"))
            return ;;
        --dither)
            COMPREPLY=($(compgen -W 'none ordered' -- "$cur"))
            return ;;
        --colors-file)
            _filedir '@(dat|gpl)'
            return ;;
        --progress)
            # Only after "=": without it the option takes no value.
            if $split; then
                COMPREPLY=($(compgen -W 'always' -- "$cur"))
                return
            fi ;;
        -o | --output)
            _filedir
            return ;;
        --width | --height | --cycle | --offset | --colors | --png-level)
            return ;;
    esac
    # A value after "=" of an option that takes none, or of one not known here.
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        return
    fi
    _filedir
}

complete -F _orvanta_render orvanta-render

"""placeholder"""
LEVELS = []
